// Under a real display: the file dialog, then a confirmation box, from a running form. Each
// step prints one line; the script answers them with xdotool and ends the program with Alt+F4.
PROCEDURE Main(cFolder)
   PUBLIC FORM1, cStart := IIF(VALTYPE(cFolder) == "C", cFolder, ".")
   APPLICATION:CreateForm(TDialogsForm(), @FORM1)
   APPLICATION:Run()
   Say("end")
   RETURN

PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
   RETURN

CLASS TDialogsForm FROM TFORM
   DATA oTimer
   METHOD Create(oOwner)
   METHOD Steps()
ENDCLASS

METHOD Create(oOwner) CLASS TDialogsForm
   Super:Create(oOwner)
   ::Caption := "Tarn dialogs"
   ::ClientWidth := 320
   ::ClientHeight := 200
   ::Position := 4
   ::oTimer := TTIMER():Create(Self)
   ::oTimer:Interval := 200
   ::oTimer:OnTimer := {|| FORM1:Steps() }
   ::OnShow := {|| Say("shown") }
   RETURN Self

METHOD Steps() CLASS TDialogsForm
   LOCAL oOpen, n
   ::oTimer:Enabled := .F.
   oOpen := TOPENDIALOG():Create(Self)
   oOpen:Filter := {{"Texto", "*.txt"}, {"Todos", "*.*"}}
   oOpen:FileName := cStart + "/"
   IF oOpen:Execute()
      Say("file " + oOpen:FileName)
   ELSE
      Say("file cancelled")
   ENDIF
   n := MSGBOX("¿Seguimos?", 3, 1)
   Say("msgbox " + LTRIM(STR(n)))
   Say("ready")
   RETURN NIL
