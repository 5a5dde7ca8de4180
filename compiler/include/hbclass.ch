// The class header programs include for CLASS ... ENDCLASS. The compiler knows
// the class syntax itself, so this header defines no rules.
#ifndef _HBCLASS_CH
#define _HBCLASS_CH
#endif
