// The forms program: a main form with a menu bar, a popup menu, a hint and a timer, and a
// dialog-style modal form.  Every event prints one line.
PROCEDURE Main()
   PUBLIC FORM1, nTicks := 0
   APPLICATION:OnShowHint := {|cHint| Say("hint " + cHint) }
   APPLICATION:CreateForm(TMainForm(), @FORM1)
   APPLICATION:Run()
   Say("end " + LTRIM(STR(nTicks)) + " ticks")
   RETURN

PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
   RETURN

CLASS TMainForm FROM TFORM
   DATA oTimer
   METHOD Create(oOwner)
   METHOD OpenModal()
ENDCLASS

METHOD Create(oOwner) CLASS TMainForm
   LOCAL oMenu, oPopup
   Super:Create(oOwner)
   ::Caption := "Tarn forms"
   ::ClientWidth := 400
   ::ClientHeight := 300
   ::Position := 4
   ::Hint := "Guardar|Guarda el documento"
   oMenu := TMAINMENU():Create(Self)
   oMenu:BeginMenu()
      oMenu:MenuItem("&Archivo")
      oMenu:BeginMenu()
         oMenu:MenuItem("&Guardar", "Guarda el documento", {|| Say("guardar") }, , , , , .T., , "S")
         oMenu:Separator()
         oMenu:MenuItem("&Modal", "", {|| FORM1:OpenModal() })
         oMenu:MenuItem("&Salir", "", {|| Say("salir"), FORM1:Close() })
      oMenu:EndMenu()
   oMenu:EndMenu()
   ::Menu := oMenu
   oPopup := TPOPUPMENU():Create(Self)
   oPopup:BeginMenu()
      oPopup:MenuItem("&Copiar", "", {|| Say("copiar") })
   oPopup:EndMenu()
   ::PopupMenu := oPopup
   ::oTimer := TTIMER():Create(Self)
   ::oTimer:Interval := 250
   ::oTimer:OnTimer := {|| nTicks++ }
   ::OnShow := {|o| Say("show " + o:Caption + " " + LTRIM(STR(o:ClientWidth)) + "x" + ;
                       LTRIM(STR(o:ClientHeight))) }
   ::OnMove := {|o| Say("at " + LTRIM(STR(o:Left)) + "," + LTRIM(STR(o:Top)) + " size " + ;
                       LTRIM(STR(o:Width)) + "x" + LTRIM(STR(o:Height))) }
   ::OnClick := {|| Say("click main") }
   ::OnCloseQuery := {|o, lCan| Say("closequery") }
   ::OnClose := {|o, nAction| Say("close") }
   RETURN Self

METHOD OpenModal() CLASS TMainForm
   LOCAL oModal := TFORM():Create(Self)
   oModal:Caption := "Modal"
   oModal:BorderStyle := 3
   oModal:Position := 5
   oModal:SetSize(200, 120)
   oModal:OnShow := {|o| Say("modal shown " + LTRIM(STR(o:Width)) + "x" + LTRIM(STR(o:Height))) }
   oModal:OnMove := {|o| Say("modal at " + LTRIM(STR(o:Left)) + "," + LTRIM(STR(o:Top))) }
   Say("ticks before modal " + LTRIM(STR(nTicks)))
   oModal:ShowModal()
   Say("modal result " + LTRIM(STR(oModal:ModalResult)))
   oModal:Destroy()
   RETURN NIL
