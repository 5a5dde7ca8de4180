// The boxes and dialogs gallery: one button per box and per dialog class; each prints what it
// answered. Space presses the focused button and Tab moves to the next, so a script can visit
// every one.
PROCEDURE Main()
   PUBLIC FORM1
   APPLICATION:CreateForm(TGalleryForm(), @FORM1)
   APPLICATION:Run()
   Say("end")
   RETURN

PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
   RETURN

FUNCTION N(x)
   RETURN LTRIM(STR(x))

STATIC FUNCTION Answer(l)
   RETURN IIF(l, ".T.", ".F.")

CLASS TGalleryForm FROM TFORM
   DATA nButtons INIT 0
   METHOD Create(oOwner)
   METHOD AddButton(cCaption, bAction)
ENDCLASS

METHOD Create(oOwner) CLASS TGalleryForm
   Super:Create(oOwner)
   ::Caption := "Cuadros y diálogos"
   ::ClientWidth := 500
   ::ClientHeight := 290
   ::Position := 4
   ::AddButton("Información", {|| Say("info " + N(MSGBOX("Un mensaje de información", 0, 2))) })
   ::AddButton("Aviso", {|| Say("warning " + N(MSGBOX("Un aviso", 1, 3))) })
   ::AddButton("Error", {|| Say("error " + N(MSGBOX("Un error", 2, 5))) })
   ::AddButton("Confirmación", {|| Say("confirm " + N(MSGBOX("¿Guardar los cambios?", 3, 4))) })
   ::AddButton("Espera", {|| ShowWait() })
   ::AddButton("Entrada", {|| AskName() })
   ::AddButton("Elección", {|| AskFruit() })
   ::AddButton("Texto", {|| Say("text " + N(TEXTBOX("Texto", {"Primera línea", "Segunda línea"}))) })
   ::AddButton("Progreso", {|| ShowProgress() })
   ::AddButton("Fuente", {|| Say("font " + Answer(TFONTDIALOG():Create(FORM1):Execute())) })
   ::AddButton("Color", {|| Say("color " + Answer(TCOLORDIALOG():Create(FORM1):Execute())) })
   ::AddButton("Abrir", {|| Say("open " + Answer(TOPENDIALOG():Create(FORM1):Execute())) })
   ::AddButton("Guardar", {|| Say("save " + Answer(TSAVEDIALOG():Create(FORM1):Execute())) })
   ::AddButton("Carpeta", {|| Say("folder " + Answer(TFOLDERDIALOG():Create(FORM1):Execute())) })
   ::AddButton("Formatear", {|| Say("format " + Answer(TFORMATDISKDIALOG():Create(FORM1):Execute())) })
   ::AddButton("Buscar", {|| Say("find " + Answer(TFINDDIALOG():Create(FORM1):Execute())) })
   ::AddButton("Reemplazar", {|| Say("replace " + Answer(TREPLACEDIALOG():Create(FORM1):Execute())) })
   ::AddButton("Salir", {|| FORM1:Close() })
   RETURN Self

METHOD AddButton(cCaption, bAction) CLASS TGalleryForm
   LOCAL o := TBUTTON():Create(Self), n := ::nButtons
   o:SetBounds(10 + (n % 3) * 160, 10 + INT(n / 3) * 40, 150, 28)
   o:Caption := cCaption
   o:OnClick := bAction
   ::nButtons++
   RETURN o

STATIC FUNCTION ShowWait()
   LOCAL o := MSGBOX("Espere un momento...", 4, 6)
   APPLICATION:ProcessMessages()
   Say("wait " + o:ClassName())
   o:Destroy()
   RETURN NIL

STATIC FUNCTION AskName()
   LOCAL cName := SPACE(20), n := INPUTBOX("Entrada", "Nombre:", @cName, "@!")
   Say("input " + N(n))
   RETURN NIL

STATIC FUNCTION AskFruit()
   LOCAL nFruit := 1, n := CHOICEBOX("Elección", "Fruta:", @nFruit, {"Pera", "Manzana", "Uva"})
   Say("choice " + N(n) + " " + N(nFruit))
   RETURN NIL

STATIC FUNCTION ShowProgress()
   LOCAL i
   FOR i := 1 TO 5
      PROGRESSBOX(i, 5, "Copiando los ficheros...")
   NEXT
   PROGRESSBOX()
   Say("progress done")
   RETURN NIL
