// Three pages through the printer object: A4 portrait, landscape and a custom 100 x 150 mm
// sheet, with every text alignment, lines, boxes, shadows, a bitmap, an icon and split text.
FUNCTION DrawPages()
   LOCAL p := PRINTER, c := "", bmp := TBITMAP():Create(), ico := TICON():Create(), a, i
   bmp:LoadFromFile(GETENV("TARN_FIXTURES") + "/core24.bmp")
   ico:Name := 32516
   p:Title := "Informe de prueba"
   p:BeginDoc()
   p:NewPage()
   c += ArrayText(p:Millimeter2Printer({10, 10})) + ArrayText(p:Millimeter2Printer()) + " "
   p:Font:Name := "Arial"
   p:Font:Size := 12
   p:DrawText("Izquierda", {20, 20, 100, 30}, 0)
   p:DrawText("Derecha", {20, 35, 100, 45}, 2)
   p:DrawText("Centro", {20, 50, 100, 60}, 6)
   p:DrawText("uno dos tres   ", {20, 65, 120, 75}, 16384)
   p:DrawText("Nunca", {20, 80, 100, 90}, 1)
   p:DrawLine({20, 100, 190, 100})
   p:DrawBox({20, 110, 80, 140})
   p:DrawShadow({20, 110, 80, 140})
   p:DrawBitmap(bmp:Handle, {100, 110, 0, 30})
   p:DrawIcon(ico:Handle, {150, 110, 160, 120})
   p:DrawBitmap(bmp:Handle, "no box")
   p:Orientation := 1
   p:NewPage()
   p:DrawText("Apaisada", {200, 20, 280, 30}, 0)
   p:Orientation := 0
   p:PageWidth := 100
   p:PageHeight := 150
   p:NewPage()
   a := p:SplitText("palabras que no caben en una sola linea Supercalifragilisticoespialidoso fin", 40)
   FOR i := 1 TO LEN(a)
      p:DrawText(a[i], {10, 10 + i * 8, 50, 18 + i * 8}, 0)
   NEXT
   c += N(LEN(a)) + ":" + ArrayText(a) + " "
   c += N(LEN(p:SplitText("", 40))) + " "
   p:EndDoc()
   c += N(p:PageNumber) + " " + N(p:PageSize) + " " + N(p:PageWidth) + "x" + N(p:PageHeight)
   bmp:Destroy()
   ico:Destroy()
   RETURN c

FUNCTION ArrayText(a)
   LOCAL c := "{", i
   FOR i := 1 TO LEN(a)
      c += IIF(i > 1, ",", "") + IIF(VALTYPE(a[i]) == "N", N(a[i]), a[i])
   NEXT
   RETURN c + "}"

FUNCTION WritePdf()
   RETURN IIF(PRINTER:ToPDF(GETENV("TARN_PDF")), "T", "F")

// The settings' refusals and the document rules.
FUNCTION Settings()
   LOCAL p := PRINTER, c := ""
   p:PageSize := 4
   p:Orientation := 0
   c += N(p:PageSize) + " " + N(p:PageWidth) + "x" + N(p:PageHeight) + " "
   p:PageSize := 32
   p:PageSize := 2.5
   p:PageWidth := 0
   p:PageHeight := -5
   p:Orientation := 3
   c += N(p:PageSize) + " " + N(p:PageWidth) + "x" + N(p:PageHeight) + " " + N(p:Orientation) + " "
   p:Orientation := 1
   c += ArrayText(p:Millimeter2Printer({10, 10})) + " "
   p:Orientation := 0
   p:BeginDoc()
   p:NewPage()
   p:NewPage()
   p:BeginDoc()
   p:EndDoc()
   c += N(p:PageNumber) + " " + IIF(p:ToPDF(""), "T", "F") + " "
   p:Brush := 5
   c += IIF(VALTYPE(p:Brush) == "O", "brush ", "? ") + Caught({|| p:OnPreview := 5 })
   RETURN c
