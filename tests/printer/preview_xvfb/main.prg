// The preview program: three recorded pages in a 500 x 400 preview at full size on a form.
// Its events print one line each.
PROCEDURE Main()
   PUBLIC FORM1
   Pages()
   APPLICATION:CreateForm(TPreviewForm(), @FORM1)
   APPLICATION:Run()
   Say("end")
   RETURN

PROCEDURE Say(cText)
   OUTSTD(cText + CHR(10))
   RETURN

PROCEDURE Pages()
   LOCAL p := PRINTER
   p:BeginDoc()
   p:NewPage()
   p:DrawText("Pagina1", {20, 20, 100, 30}, 0)
   p:Orientation := 1
   p:NewPage()
   p:DrawText("Pagina2", {20, 20, 100, 30}, 0)
   p:Orientation := 0
   p:NewPage()
   p:DrawText("Pagina3", {20, 20, 100, 30}, 0)
   p:EndDoc()
   RETURN

CLASS TPreviewForm FROM TFORM
   DATA oPreview
   METHOD Create(oOwner)
ENDCLASS

METHOD Create(oOwner) CLASS TPreviewForm
   Super:Create(oOwner)
   ::Caption := "Tarn preview"
   ::ClientWidth := 600
   ::ClientHeight := 500
   ::oPreview := TPREVIEW():Create(Self)
   ::oPreview:SetBounds(0, 0, 500, 400)
   ::oPreview:ViewFullSize()
   ::oPreview:OnPageChanged := {|o| Say("page " + LTRIM(STR(o:Page))) }
   ::oPreview:OnZoomChanged := {|o| Say("zoom " + LTRIM(STR(o:Zoom))) }
   ::OnShow := {|o| PRINTER:Preview(), o:oPreview:SetFocus(), Say("shown") }
   RETURN Self
