// The MDI program: a frame with a window menu and three coloured children, which the menu
// tiles side by side and closes one by one.  Every event prints one line.
PROCEDURE Main()
   PUBLIC FORM1
   APPLICATION:CreateForm(TMdiFrame(), @FORM1)
   APPLICATION:Run()
   Say("end")
   RETURN

PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
   RETURN

CLASS TMdiFrame FROM TFORM
   METHOD Create(oOwner)
   METHOD AddChild(cCaption, nColor)
   METHOD CloseActive()
   METHOD Report()
ENDCLASS

METHOD Create(oOwner) CLASS TMdiFrame
   LOCAL oMenu, nWindow
   Super:Create(oOwner)
   ::FormStyle := 2
   ::Caption := "Tarn MDI"
   oMenu := TMAINMENU():Create(Self)
   oMenu:BeginMenu()
      nWindow := oMenu:MenuItem("&Ventana")
      oMenu:BeginMenu()
         oMenu:MenuItem("&Mosaico", "", {|| FORM1:TileMode := 1, FORM1:Tile(), FORM1:Report() })
         oMenu:MenuItem("&Cerrar", "", {|| FORM1:CloseActive() })
      oMenu:EndMenu()
   oMenu:EndMenu()
   ::Menu := oMenu
   ::WindowMenu := nWindow
   ::ClientWidth := 600
   ::ClientHeight := 400
   ::Position := 4
   ::OnShow := {|o| o:AddChild("Uno", 255), o:AddChild("Dos", 65280), ;
                    o:AddChild("Tres", 16711680), o:Report() }
   ::OnCloseQuery := {|o, lCan| Say("closequery " + LTRIM(STR(o:MDIChildCount))) }
   RETURN Self

METHOD AddChild(cCaption, nColor) CLASS TMdiFrame
   LOCAL o := TFORM():Create(Self)
   o:FormStyle := 1
   o:Position := 2  // the client's next cascade place, our own size
   o:Caption := cCaption
   o:Color := nColor
   o:SetSize(200, 150)
   o:OnClose := {|oForm| Say("closed " + oForm:Caption) }
   o:Show()
   RETURN o

METHOD CloseActive() CLASS TMdiFrame
   LOCAL o := ::ActiveMDIChild
   IF o != NIL
      o:Close()
   ENDIF
   ::Report()
   RETURN NIL

METHOD Report() CLASS TMdiFrame
   LOCAL c := "children " + LTRIM(STR(::MDIChildCount)), i, o
   FOR i := 1 TO ::MDIChildCount
      o := ::MDIChildren(i)
      c += " " + o:Caption + "@" + LTRIM(STR(o:Left)) + "," + LTRIM(STR(o:Top)) + "," + ;
           LTRIM(STR(o:Width)) + "x" + LTRIM(STR(o:Height))
   NEXT
   IF ::ActiveMDIChild != NIL
      c += " active " + ::ActiveMDIChild:Caption
   ENDIF
   Say(c)
   RETURN NIL
