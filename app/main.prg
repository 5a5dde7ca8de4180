// The demonstration's main module: starts the application with its one form.
#include "vgui.ch"

PROCEDURE Main()
   WITH OBJECT Application
      :Icon:Name := "TEST"
      :Initialize()
      :CreateForm( TForm1(), @Form1 )
      :Run()
   END WITH
   RETURN
