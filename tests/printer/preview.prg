// A preview of the printer's pages on a form.
FUNCTION ShowPreview()
   PUBLIC oForm, oPrev, cLog := ""
   oForm := TFORM():Create(APPLICATION)
   oForm:ClientWidth := 600
   oForm:ClientHeight := 500
   oPrev := TPREVIEW():Create(oForm)
   oPrev:SetBounds(0, 0, 500, 400)
   oPrev:OnPageChanged := {|o| cLog += N(o:Page) + " " }
   oPrev:OnZoomChanged := {|o| cLog += "z" + N(o:Zoom) + " " }
   oPrev:ViewFullSize()
   oForm:Show()
   PRINTER:Preview()
   RETURN N(oPrev:Zoom) + " " + N(oPrev:Pages) + " " + cLog

FUNCTION PreviewHandle()
   RETURN N(oPrev:Handle)

FUNCTION State()
   RETURN N(oPrev:Zoom) + " " + N(oPrev:Page) + " " + cLog

FUNCTION Landscape()
   oPrev:Page := 2
   oPrev:ViewZoom()
   oPrev:Page := 0
   oPrev:Page := 9
   RETURN N(oPrev:Zoom) + " " + N(oPrev:Page)

FUNCTION DestroyPrinter()
   PRINTER:Destroy()
   RETURN N(oPrev:Pages) + " " + Caught({|| oPrev:Page := 1 }) + " " + Caught({|| oPrev:OnPageChanged := 3 })

FUNCTION CloseForm()
   oForm:Destroy()
   RETURN "closed"
