// The progress window ("Procesando"): one at a time, shown without a modal loop. A call with a
// position makes it when needed and moves the bar; a call without arguments fills the bar and
// closes the window, and does nothing when there is none.

STATIC s_oForm := NIL, s_oBar := NIL

// PROGRESSBOX([nPosition], [nMax=100], [cText], [bCancel], [nWindowPosition=4]) → the window
// while it is open, NIL after it closed.
FUNCTION PROGRESSBOX(nValue, nMax, cText, bCancel, nWhere)
   IF PCOUNT() == 0 .OR. nValue == NIL
      IF s_oForm != NIL
         s_oBar:Position := s_oBar:Max
         APPLICATION:ProcessMessages()
         s_oForm:Hide()
         s_oForm:Destroy()
         s_oForm := NIL
         s_oBar := NIL
      ENDIF
      RETURN NIL
   ENDIF
   IF s_oForm == NIL
      MakeWindow(nMax, cText, bCancel, nWhere)
   ENDIF
   IF VALTYPE(nValue) == "N"
      s_oBar:Position := nValue
   ENDIF
   APPLICATION:ProcessMessages()
   RETURN s_oForm

STATIC FUNCTION MakeWindow(nMax, cText, bCancel, nWhere)
   LOCAL oLabel, oImage, oButton, nWidth
   s_oForm := TFORM():Create(NIL)
   s_oForm:Caption := IIF(APPLICATION:Language == 1, "Procesando", "Processing")
   s_oForm:BorderStyle := 3
   s_oForm:Position := IIF(VALTYPE(nWhere) == "N", nWhere, 4)
   oImage := TIMAGE():Create(s_oForm)
   oImage:SetPos(10, 10)
   oImage:Picture:Icon:Name := 32516
   oLabel := TLABEL():Create(s_oForm)
   oLabel:SetPos(54, 17)
   oLabel:Caption := IIF(VALTYPE(cText) $ "CM", cText, "")
   s_oBar := TPROGRESSBAR():Create(s_oForm)
   s_oBar:SetBounds(54, 36, oLabel:Width, 15)
   s_oBar:Max := IIF(VALTYPE(nMax) == "N", nMax, 100)
   nWidth := MAX(oLabel:Width + 72, 120)
   s_oForm:ClientWidth := nWidth
   s_oForm:ClientHeight := 72
   IF VALTYPE(bCancel) == "B"
      oButton := TBUTTON():Create(s_oForm)
      oButton:Caption := IIF(APPLICATION:Language == 1, "&Cancelar", "&Cancel")
      oButton:SetPos(INT((nWidth - 70) / 2), 64)
      oButton:Cancel := .T.
      oButton:OnClick := bCancel
      s_oForm:ClientHeight := 98
   ENDIF
   s_oForm:Show()
   RETURN NIL
