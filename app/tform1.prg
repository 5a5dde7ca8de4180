// The demonstration's form: an explorer bar with three sheets of controls.
#include "vgui.ch"

CLASS TForm1 FROM TForm
   DATA Button1, CheckBox1, Edit1, ExplorerBar1, ExplorerSheet1, ExplorerSheet2, ;
        ExplorerSheet3, Label1, Label2, RadioButton8, TreeView1
   METHOD Create( oOwner )
   PUBLIC Form1
ENDCLASS

METHOD Create( oOwner ) CLASS TForm1
   Super:Create( oOwner )
   WITH OBJECT Self
      :Caption := "TExplorerBar"
      :SetPos( 270, 122 )
      :ClientWidth := 523
      :ClientHeight := 434
      :Icon:Name := "TEST"
      :Position := 4
   END WITH

   WITH OBJECT ::ExplorerBar1 := TExplorerBar():Create( Self )
      :SetSize( 177, 434 )
      :Align := 3
      :Font:Color := 0
      :Sheets := { "Archivos", "Otras tareas", "Buscar ayuda" }
   END WITH

   WITH OBJECT ::ExplorerSheet1 := ::ExplorerBar1:Pages[ 1 ]
      :SetSize( 136, 116 )
      :Font:Color := -15
      :Special := .T.
      :Icon:Name := 32516
   END WITH

   WITH OBJECT ::TreeView1 := TTreeView():Create( ::ExplorerSheet1 )
      :SetBounds( 8, 24, 137, 81 )
      :TabOrder := 4
      :BeginTree()
      :TreeItem( NIL, "Tarn", 0 )
      :BeginTree()
      :TreeItem( NIL, "Bin", 0 )
      :TreeItem( NIL, "Include", 0 )
      :TreeItem( NIL, "Lib32", 0 )
      :TreeItem( NIL, "Projects", 0 )
      :EndTree()
      :EndTree()
   END WITH

   WITH OBJECT ::Label1 := TLabel():Create( ::ExplorerSheet1 )
      :SetPos( 8, 8 )
      :Caption := "Estructura:"
      :Brush:Color := -16
   END WITH

   WITH OBJECT ::ExplorerSheet2 := ::ExplorerBar1:Pages[ 2 ]
      :SetSize( 136, 113 )
      :Font:Color := 0
      :Icon:Name := 32515
   END WITH

   WITH OBJECT ::Label2 := TLabel():Create( ::ExplorerSheet2 )
      :AutoSize := .F.
      :SetBounds( 8, 16, 137, 41 )
      :Caption := "Utilize esta opción para realizar las tareas menos comunes de la aplicación."
      :WordWrap := .T.
   END WITH

   WITH OBJECT ::CheckBox1 := TCheckBox():Create( ::ExplorerSheet2 )
      :SetPos( 16, 64 )
      :Caption := "CheckBox6"
      :TabOrder := 5
   END WITH

   WITH OBJECT ::RadioButton8 := TRadioButton():Create( ::ExplorerSheet2 )
      :SetPos( 16, 88 )
      :Caption := "RadioButton8"
      :TabOrder := 6
   END WITH

   WITH OBJECT ::ExplorerSheet3 := ::ExplorerBar1:Pages[ 3 ]
      :SetSize( 136, 80 )
      :Font:Color := 0
      :Icon:Name := 32514
   END WITH

   WITH OBJECT ::Edit1 := TEdit():Create( ::ExplorerSheet3 )
      :SetBounds( 16, 16, 120, 21 )
      :Caption := "Edit1"
      :TabOrder := 1
   END WITH

   WITH OBJECT ::Button1 := TButton():Create( ::ExplorerSheet3 )
      :SetPos( 16, 40 )
      :Caption := "Buscar"
      :TabOrder := 2
   END WITH
   RETURN NIL
