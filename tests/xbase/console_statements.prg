// ACCEPT, INPUT and WAIT read lines of standard input; CLS, CLEAR and EJECT
// compile and run without a terminal. The test feeds its own input file.
PROCEDURE Main()
   LOCAL cName, nAge := 7, cKey, xSame := "unchanged"
   ACCEPT "Nombre: " TO cName
   INPUT "Edad: " TO nAge
   INPUT "Nada: " TO xSame
   WAIT "Tecla: " TO cKey
   WAIT
   CLS
   CLEAR
   CLEAR SCREEN
   CLEAR GETS
   EJECT
   ? cName, Len(cName), nAge, ValType(nAge), xSame, cKey
   ACCEPT TO cName
   ? "[" + cName + "]", "(end of input gives an empty line)"
   RETURN
