// A form run by `tarn run` on the headless display: it shows, paints, and the loop ends when
// nothing is left to wake it.
PROCEDURE Main()
   PUBLIC FORM1
   APPLICATION:CreateForm(TFORM(), @FORM1)
   FORM1:Caption := "Hola"
   FORM1:ClientWidth := 200
   FORM1:ClientHeight := 120
   FORM1:Color := RGB(0, 128, 0)
   FORM1:OnShow := {|o| QOUT("show " + o:Caption) }
   FORM1:OnPaint := {|o, nDC| QOUT("paint") }
   APPLICATION:Run()
   QOUT("end " + APPLICATION:Title)
   RETURN

FUNCTION RGB(r, g, b)
   RETURN r + g * 256 + b * 65536
