// The ready-made boxes built from the library's own controls: the message box, the input box,
// the choice box and the text viewer. Their texts follow the application's language: 1 is
// Spanish, anything else English.

STATIC FUNCTION Say(cSpanish, cEnglish)
   RETURN IIF(APPLICATION:Language == 1, cSpanish, cEnglish)

STATIC FUNCTION Numeric(x, nDefault)
   RETURN IIF(VALTYPE(x) == "N", x, nDefault)

STATIC FUNCTION NewButton(oParent, cCaption, nResult, lCancel, nLeft, nTop)
   LOCAL o := TBUTTON():Create(oParent)
   o:Caption := cCaption
   o:ModalResult := nResult
   o:Cancel := lCancel
   o:SetPos(nLeft, nTop)
   RETURN o

STATIC FUNCTION NewIcon(oParent, nIcon, nLeft, nTop)
   LOCAL o := TIMAGE():Create(oParent)
   o:SetPos(nLeft, nTop)
   o:Picture:Icon:Name := nIcon
   RETURN o

STATIC FUNCTION NewLabel(oParent, cText)
   LOCAL o := TLABEL():Create(oParent)
   o:SetPos(54, 17)
   o:Caption := IIF(VALTYPE(cText) $ "CM", cText, "")
   RETURN o

STATIC FUNCTION NewForm(cCaption, nPosition, nBorder, nWidth, nHeight)
   LOCAL o := TFORM():Create(NIL)
   o:BorderStyle := Numeric(nBorder, 3)
   o:Position := Numeric(nPosition, 4)
   o:ClientWidth := nWidth
   o:ClientHeight := nHeight
   IF VALTYPE(cCaption) $ "CM"
      o:Caption := cCaption
   ENDIF
   RETURN o

// Runs the form modally, then destroys it; answers its ModalResult.
STATIC FUNCTION RunModal(oForm)
   LOCAL nResult
   oForm:ShowModal()
   nResult := oForm:ModalResult
   oForm:Destroy()
   RETURN nResult

// The button sets: {Spanish, English, ModalResult}; the last button is the cancel button.
STATIC FUNCTION ButtonSet(nButtons)
   LOCAL aYes := {"&Si", "&Yes", 6}, aNo := {"&No", "&No", 7}, aOk := {"&Aceptar", "&Ok", 1}
   LOCAL aCancel := {"&Cancelar", "&Cancel", 2}
   DO CASE
   CASE nButtons == 0
      RETURN {aYes}
   CASE nButtons == 1
      RETURN {aYes, aNo}
   CASE nButtons == 2
      RETURN {aOk}
   CASE nButtons == 3
      RETURN {aOk, aCancel}
   CASE nButtons == 4
      RETURN {aYes, aNo, aCancel}
   CASE nButtons == 5
      RETURN {{"&Cancelar", "&Cancel", 3}, {"&Reintentar", "&Retry", 4}, {"&Ignorar", "&Ignore", 5}}
   ENDCASE
   RETURN {}

// The left edges of one, two or three 70-pixel buttons in a window nWidth wide.
STATIC FUNCTION ButtonLefts(nCount, nWidth)
   LOCAL nFirst
   DO CASE
   CASE nCount == 1
      RETURN {INT((nWidth - 70) / 2)}
   CASE nCount == 2
      nFirst := INT((nWidth - 140) / 16) * 5
      RETURN {nFirst, nWidth - nFirst - 70}
   CASE nCount == 3
      nFirst := INT((nWidth - 140) / 24) * 5
      RETURN {nFirst, INT((nWidth - 70) / 2), nWidth - nFirst - 70}
   ENDCASE
   RETURN {}

// MSGBOX(cText, [nKind=0], [nButtons=2], [nPosition=4], [nBorder=3]): kinds 0 information,
// 1 warning, 2 error, 3 confirmation answer the button's ModalResult; kind 4 shows the window
// without a title on a panel and answers the window.
FUNCTION MSGBOX(cText, nKind, nButtons, nPosition, nBorder)
   LOCAL aTitles := {{"Información", "Information"}, {"Aviso", "Warning"}, {"Error", "Error"}, ;
                     {"Confirmación", "Confirmation"}}
   LOCAL aIcons := {32516, 32515, 32513, 32514}
   LOCAL oForm, oHost, oImage, oLabel, aSet, aLefts, nWidth, nHeight, nTop, i, nMin
   nKind := Numeric(nKind, 0)
   IF nKind < 0 .OR. nKind > 4
      nKind := 0
   ENDIF
   aSet := ButtonSet(Numeric(nButtons, 2))
   oForm := NewForm(IIF(nKind < 4, Say(aTitles[nKind + 1][1], aTitles[nKind + 1][2]), NIL), ;
                    nPosition, IIF(nKind == 4, 0, nBorder), 100, 100)
   oHost := oForm
   IF nKind == 4
      oHost := TPANEL():Create(oForm)
      oHost:Align := 5
   ENDIF
   oImage := NewIcon(oHost, IIF(nKind < 4, aIcons[nKind + 1], 32516), 10, 10)
   oLabel := NewLabel(oHost, cText)
   IF LEN(aSet) == 0
      oImage:SetPos(10, 8)
      nWidth := oLabel:Width + 71
      nHeight := oLabel:Height + 69 - 26
   ELSE
      nMin := IIF(LEN(aSet) == 1, 120, IIF(LEN(aSet) == 2, 232, 308))
      nWidth := MAX(oLabel:Width + 67, nMin)
      nHeight := oLabel:Height + 69
   ENDIF
   IF nKind == 4
      nHeight += 61
   ENDIF
   nTop := oLabel:Top + oLabel:Height + 16
   aLefts := ButtonLefts(LEN(aSet), nWidth)
   FOR i := 1 TO LEN(aSet)
      NewButton(oHost, Say(aSet[i][1], aSet[i][2]), aSet[i][3], i == LEN(aSet), aLefts[i], nTop)
   NEXT
   oForm:ClientWidth := nWidth
   oForm:ClientHeight := nHeight
   IF nKind == 4
      oForm:Show()
      RETURN oForm
   ENDIF
   RETURN RunModal(oForm)

// INPUTBOX(cCaption, cPrompt, @xVar, [cPicture], [nEditWidth=120], [nPosition=4],
//          [lRequired=.F.], [nBorder=3], [cPasswordChar]) → 1 accepted (xVar edited), else 2.
FUNCTION INPUTBOX(cCaption, cPrompt, xVar, cPicture, nEditWidth, nPosition, lRequired, nBorder, cPassword)
   LOCAL oForm, oLabel, oEdit, oAccept, nWidth, nLeft, nResult
   IF PCOUNT() < 3 .OR. xVar == NIL
      _GUIERROR(1)
      RETURN 2
   ENDIF
   nEditWidth := Numeric(nEditWidth, 120)
   oForm := NewForm(cCaption, nPosition, nBorder, 232, 80)
   NewIcon(oForm, 32516, 10, 10)
   oLabel := NewLabel(oForm, cPrompt)
   oEdit := TEDIT():Create(oForm)
   oEdit:SetBounds(oLabel:Width + 62, 14, nEditWidth, oEdit:Height)
   IF VALTYPE(cPicture) $ "CM"
      oEdit:Picture := cPicture
   ENDIF
   IF VALTYPE(cPassword) $ "CM"
      oEdit:PasswordChar := cPassword
   ENDIF
   oEdit:Caption := xVar
   nWidth := MAX(oLabel:Width + nEditWidth + 78, 232)
   nLeft := INT((nWidth - 140) / 16) * 5
   oAccept := NewButton(oForm, Say("&Aceptar", "&Ok"), 1, .F., nLeft, 46)
   IF VALTYPE(lRequired) == "L" .AND. lRequired
      oAccept:ModalResult := 0
      oAccept:OnClick := {|| AcceptText(oForm, oEdit, xVar) }
   ENDIF
   NewButton(oForm, Say("&Cancelar", "&Cancel"), 2, .T., nWidth - nLeft - 77, 46)
   oForm:ClientWidth := nWidth
   oForm:OnShow := {|| oEdit:SetFocus() }
   oForm:ShowModal()
   nResult := oForm:ModalResult
   IF nResult == 1
      xVar := oEdit:Caption
   ENDIF
   oForm:Destroy()
   RETURN nResult

// A required text: a blank one is emptied (to blanks of its width, so that it can still be
// typed into) and keeps the focus.
STATIC FUNCTION AcceptText(oForm, oEdit, xInitial)
   LOCAL x := oEdit:Caption
   IF VALTYPE(x) $ "CM" .AND. EMPTY(ALLTRIM(x))
      oEdit:Caption := SPACE(LEN(xInitial))
      oEdit:SetFocus()
   ELSE
      oForm:ModalResult := 1
   ENDIF
   RETURN NIL

// CHOICEBOX(cCaption, cPrompt, @nIndex, aTexts, [nListWidth=145], [nPosition=4],
//           [lRequired=.F.], [nBorder=3], [bBlock]) → 1 accepted (nIndex the 1-based choice),
// else 2. The block is kept as the accept button's Cargo for the program.
FUNCTION CHOICEBOX(cCaption, cPrompt, nIndex, aTexts, nListWidth, nPosition, lRequired, nBorder, bBlock)
   LOCAL oForm, oLabel, oCombo, oAccept, aItems := {}, nWidth, nLeft, nResult, i
   nListWidth := Numeric(nListWidth, 145)
   IF VALTYPE(aTexts) == "A"
      FOR i := 1 TO LEN(aTexts)
         IF !(VALTYPE(aTexts[i]) $ "CM")
            EXIT
         ENDIF
         AADD(aItems, aTexts[i])
      NEXT
   ENDIF
   oForm := NewForm(cCaption, nPosition, nBorder, 232, 82)
   NewIcon(oForm, 32516, 10, 10)
   oLabel := NewLabel(oForm, cPrompt)
   oCombo := TCOMBOBOX():Create(oForm)
   oCombo:SetBounds(oLabel:Width + 67, 14, nListWidth, oCombo:Height)
   oCombo:Items := aItems
   oCombo:ItemIndex := Numeric(nIndex, 1)
   nWidth := MAX(oLabel:Width + nListWidth + 83, 232)
   nLeft := INT((nWidth - 140) / 16) * 5
   oAccept := NewButton(oForm, Say("&Aceptar", "&Ok"), 1, .F., nLeft, 46)
   oAccept:Cargo := bBlock
   IF VALTYPE(lRequired) == "L" .AND. lRequired
      oAccept:ModalResult := 0
      oAccept:OnClick := {|| IIF(oCombo:ItemIndex > 0, oForm:ModalResult := 1, oCombo:SetFocus()) }
   ENDIF
   NewButton(oForm, Say("&Cancelar", "&Cancel"), 2, .T., nWidth - nLeft - 77, 46)
   oForm:ClientWidth := nWidth
   oForm:OnShow := {|| oCombo:SetFocus() }
   oForm:ShowModal()
   nResult := oForm:ModalResult
   IF nResult == 1
      nIndex := oCombo:ItemIndex
   ENDIF
   oForm:Destroy()
   RETURN nResult

// TEXTBOX(cCaption, aLines, [nWidth=260], [nHeight=180], [nScrollBars=3], [nPosition=4],
//         [nBorder=3]) → the ModalResult (2 from its one button).
FUNCTION TEXTBOX(cCaption, aLines, nWidth, nHeight, nScrollBars, nPosition, nBorder)
   LOCAL oForm, oMemo, oButton, lText := VALTYPE(aLines) == "A", i
   nWidth := Numeric(nWidth, 260)
   nHeight := Numeric(nHeight, 180)
   oForm := NewForm(cCaption, nPosition, nBorder, nWidth + 12, nHeight + 54)
   oMemo := TMEMO():Create(oForm)
   oMemo:SetBounds(6, 6, nWidth, nHeight)
   oMemo:ScrollBars := Numeric(nScrollBars, 3)
   FOR i := 1 TO IIF(lText, LEN(aLines), 0)
      lText := lText .AND. VALTYPE(aLines[i]) $ "CM"
   NEXT
   IF lText
      oMemo:Lines := aLines
   ENDIF
   oButton := NewButton(oForm, Say("&Aceptar", "&Ok"), 2, .T., 0, nHeight + 18)
   oButton:Left := INT((nWidth + 12 - oButton:Width) / 2)
   oForm:ClientHeight := nHeight + oButton:Height + 30
   oForm:OnShow := {|| oButton:SetFocus() }
   RETURN RunModal(oForm)
