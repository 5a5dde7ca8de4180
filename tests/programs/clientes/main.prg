// A client browser over a table: an edit and a combo box show the current record, buttons
// move through the records and save, and a tree lists the clients by city.
PROCEDURE Main()
   PUBLIC FORM1
   MakeTable()
   APPLICATION:CreateForm(TClientes(), @FORM1)
   APPLICATION:Run()
   Say("end " + LTRIM(STR(RECNO())) + " " + TRIM(FIELD->NOMBRE) + " " + TRIM(FIELD->CIUDAD))
   CLOSE ALL
   RETURN

PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
   RETURN

STATIC PROCEDURE MakeTable()
   DBCREATE("clientes", {{"NOMBRE", "C", 20, 0}, {"CIUDAD", "C", 12, 0}, {"SALDO", "N", 8, 2}})
   USE clientes EXCLUSIVE
   AEVAL({{"Pérez", "Madrid", 10}, {"Gómez", "Sevilla", 20.5}, {"Ruiz", "Madrid", 0}}, ;
         {|a| DBAPPEND(), FIELD->NOMBRE := a[1], FIELD->CIUDAD := a[2], FIELD->SALDO := a[3] })
   INDEX ON UPPER(CIUDAD) + UPPER(NOMBRE) TO clientes
   GO TOP
   RETURN

CLASS TClientes FROM TFORM
   DATA oNombre, oCiudad, oTree, aCities
   METHOD Create(oOwner)
   METHOD Load()
   METHOD Move(n)
   METHOD Save()
   METHOD FillTree()
ENDCLASS

METHOD Create(oOwner) CLASS TClientes
   LOCAL o
   Super:Create(oOwner)
   ::Caption := "Clientes"
   ::SetBounds(0, 0, 420, 260)
   ::aCities := {"Bilbao", "Madrid", "Sevilla"}
   ::oNombre := TEDIT():Create(Self)
   ::oNombre:SetBounds(10, 10, 180, 22)
   ::oCiudad := TCOMBOBOX():Create(Self)
   ::oCiudad:SetBounds(10, 40, 180, 22)
   ::oCiudad:Style := 2
   ::oCiudad:Items := ::aCities
   ::oCiudad:OnChange := {|o| Say("city " + ::aCities[o:ItemIndex]) }
   o := TBUTTON():Create(Self)
   o:SetBounds(10, 80, 40, 25)
   o:Caption := "<"
   o:OnClick := {|| ::Move(-1) }
   o := TBUTTON():Create(Self)
   o:SetBounds(60, 80, 40, 25)
   o:Caption := ">"
   o:OnClick := {|| ::Move(1) }
   o := TBUTTON():Create(Self)
   o:SetBounds(110, 80, 80, 25)
   o:Caption := "&Guardar"
   o:OnClick := {|| ::Save() }
   ::oTree := TTREEVIEW():Create(Self)
   ::oTree:SetBounds(200, 10, 200, 200)
   ::oTree:OnChange := {|o| Say("tree " + o:GetItemText(o:GetSelection())) }
   ::OnShow := {|| ::FillTree(), ::Load() }
   RETURN Self

METHOD Load() CLASS TClientes
   ::oNombre:Caption := FIELD->NOMBRE
   ::oCiudad:ItemIndex := ASCAN(::aCities, TRIM(FIELD->CIUDAD))
   Say("record " + LTRIM(STR(RECNO())) + " " + ::oNombre:Caption + " " + ;
       ::aCities[::oCiudad:ItemIndex] + IIF(BOF(), " bof", "") + IIF(EOF(), " eof", ""))
   RETURN NIL

METHOD Move(n) CLASS TClientes
   SKIP n
   IF EOF()
      GO BOTTOM
   ELSEIF BOF()
      GO TOP
   ENDIF
   ::Load()
   RETURN NIL

METHOD Save() CLASS TClientes
   REPLACE NOMBRE WITH ::oNombre:Caption, CIUDAD WITH ::aCities[::oCiudad:ItemIndex]
   Say("saved " + TRIM(FIELD->NOMBRE) + " " + TRIM(FIELD->CIUDAD))
   ::FillTree()
   ::Load()
   RETURN NIL

METHOD FillTree() CLASS TClientes
   LOCAL nRec := RECNO(), cCity := "", nCity := 0
   ::oTree:DeleteAllItems()
   GO TOP
   DO WHILE !EOF()
      IF !(TRIM(FIELD->CIUDAD) == cCity)
         cCity := TRIM(FIELD->CIUDAD)
         nCity := ::oTree:InsertItem(0, cCity, 0, 0)
      ENDIF
      ::oTree:InsertItem(nCity, TRIM(FIELD->NOMBRE), 0, 0)
      SKIP
   ENDDO
   ::oTree:Expand(::oTree:GetRoot())
   Say("tree has " + LTRIM(STR(::oTree:GetCount())) + " items")
   GOTO nRec
   RETURN NIL
