// What a program of the GUI library sees: the runtime's GUI module and its public objects.
REQUEST _VGUI
MEMVAR Application, Screen, Printer, Form1
