// Printing and writing recorded pages, and events that start documents or destroy the printer
// while the pages are being written.
FUNCTION ThreePages()
   LOCAL p := PRINTER
   p:Title := "Trabajo " + CHR(241)
   p:PageSize := 4
   p:Orientation := 0
   p:BeginDoc()
   p:NewPage()
   p:DrawText("Pagina1", {20, 20, 100, 30}, 0)
   p:Orientation := 1
   p:NewPage()
   p:DrawText("Pagina2", {20, 20, 100, 30}, 0)
   p:Orientation := 0
   p:PageWidth := 100
   p:PageHeight := 150
   p:NewPage()
   p:DrawText("Pagina3", {20, 20, 90, 30}, 0)
   p:EndDoc()
   p:PageSize := 4
   RETURN N(p:PageNumber)

FUNCTION Printers()
   LOCAL p := PRINTER, c := "", i
   FOR i := 1 TO LEN(p:Printers)
      c += p:Printers[i] + " "
   NEXT
   RETURN c + p:Default + " " + p:Active

FUNCTION PrintAll()
   PRINTER:Print()
   RETURN "printed"

FUNCTION UseActive()
   PRINTER:Active := GETENV("TARN_ACTIVE")
   RETURN PRINTER:Active

// Events while the pages are written: a timer due when ToPDF lets messages run restarts the
// document, or destroys the printer.
FUNCTION ArmTimer(lDestroy)
   PUBLIC oTimer
   oTimer := TTIMER():Create(APPLICATION)
   oTimer:Interval := 1
   IF lDestroy
      oTimer:OnTimer := {|| oTimer:Enabled := .F., PRINTER:Destroy() }
   ELSE
      oTimer:OnTimer := {|| oTimer:Enabled := .F., PRINTER:BeginDoc(), PRINTER:NewPage(), PRINTER:EndDoc() }
   ENDIF
   oTimer:Enabled := .T.
   RETURN "armed"

FUNCTION ArmRestart()
   RETURN ArmTimer(.F.)

FUNCTION ArmDestroy()
   RETURN ArmTimer(.T.)

FUNCTION DisarmAndCount()
   oTimer:Destroy()
   RETURN N(PRINTER:PageNumber)

FUNCTION PdfNow()
   LOCAL ok := PRINTER:ToPDF(GETENV("TARN_PDF"))
   oTimer:Destroy()
   RETURN IIF(ok, "T", "F") + " " + IIF(NativeAlive(), N(PRINTER:PageNumber), "gone")

FUNCTION NativeAlive()
   RETURN VALTYPE(Caught({|| PRINTER:PageNumber })) == "C" .AND. Caught({|| PRINTER:PageNumber }) == "none"

// The print dialog object: what it offers, and the choice copied back.
FUNCTION Dialog()
   LOCAL d := TPRINTDIALOG():Create(APPLICATION), c
   d:AllPages := .F.
   d:FromPage := 2
   d:ToPage := 3
   d:Copies := 2
   c := d:Name + " " + IIF(d:Execute(), "T", "F") + " " + d:Name + " " + N(d:Copies)
   c += IIF(d:Collate, " c", " n") + IIF(d:AllPages, " all ", " range ") + N(d:FromPage) + "-"
   c += N(d:ToPage) + " " + N(d:Orientation) + " " + IIF(d:Execute(), "T", "F") + " " + d:Name
   c += " " + Caught({|| d:Name := "x" })
   d:Destroy()
   RETURN c

FUNCTION DialogCaption()
   LOCAL d := TPRINTDIALOG():Create(APPLICATION), c
   d:Caption := "Imprimir informe"
   c := IIF(d:Execute(), "T", "F")
   d:Destroy()
   RETURN c
