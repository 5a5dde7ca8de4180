// A small bank: accounts, savings with interest, class variables, WITH OBJECT
PROCEDURE Main()
   LOCAL oAcc, oSav, aAll, nTotal := 0
   oAcc := TAccount():New("Ana", 100)
   oAcc:Deposit(50)
   ? oAcc:cOwner, oAcc:Balance()
   ? oAcc:Withdraw(500), oAcc:Balance()
   ? oAcc:Withdraw(30), oAcc:nBalance
   oSav := TSavings():New("Luis", 1000, 5)
   oSav:AddInterest()
   ? oSav:cOwner, Str(oSav:Balance(), 10, 2), oSav:nRate
   ? oSav:Describe()
   ? oAcc:Describe()
   ? "Accounts opened:", oAcc:nCount, oSav:nCount
   oSav:cOwner := "Luisa"
   ? oSav:cOwner
   WITH OBJECT oSav
      :Deposit(10)
      :nRate := 10
      :AddInterest()
      ? :cOwner, Str(:Balance(), 8, 2), Str(:Fee(2), 6, 2)
      ? :Touch("audit"), ATail(:aLog)
   END WITH
   ? oSav:IsRich(), oAcc:IsRich()
   ? oSav:ClassName(), oAcc:ClassName()
   aAll := { oAcc, oSav, TAccount():New("Eva") }
   AEval(aAll, {|o| nTotal += o:Balance() })
   ? "Total:", Str(nTotal, 8, 2)
   ? "Accounts opened:", TAccount():New("x"):nCount
   ? Len(oAcc:aLog), oAcc:aLog[1], ATail(oAcc:aLog)
   RETURN

CLASS TAccount
   CLASSDATA nCount INIT 0
   DATA cOwner
   DATA nBalance INIT 0
   DATA aLog INIT {}
   METHOD New(cOwner, nStart) CONSTRUCTOR
   METHOD Deposit(n)
   METHOD Withdraw(n)
   METHOD Balance() INLINE ::nBalance
   METHOD IsRich() INLINE ::nBalance > 500
   METHOD Fee(nPct) INLINE ::nBalance * nPct / 100
   METHOD Touch(cWhy) INLINE AAdd(::aLog, cWhy), Len(::aLog)
   METHOD Describe()
ENDCLASS

METHOD New(cOwner, nStart) CLASS TAccount
   ::cOwner := cOwner
   ::nBalance := IIf(nStart == NIL, 0, nStart)
   ::nCount := ::nCount + 1
   AAdd(::aLog, "open " + LTrim(Str(::nBalance)))
   RETURN Self

METHOD Deposit(n) CLASS TAccount
   ::nBalance += n
   AAdd(::aLog, "in " + LTrim(Str(n)))
   RETURN Self

METHOD Withdraw(n) CLASS TAccount
   IF n > ::nBalance
      AAdd(::aLog, "refused " + LTrim(Str(n)))
      RETURN .F.
   ENDIF
   ::nBalance -= n
   AAdd(::aLog, "out " + LTrim(Str(n)))
   RETURN .T.

METHOD Describe() CLASS TAccount
   RETURN ::cOwner + ": " + LTrim(Str(::Balance(), 10, 2))

CLASS TSavings FROM TAccount
   DATA nRate INIT 0
   METHOD New(cOwner, nStart, nRate) CONSTRUCTOR
   METHOD AddInterest()
   METHOD Describe()
ENDCLASS

METHOD New(cOwner, nStart, nRate) CLASS TSavings
   Super:New(cOwner, nStart)
   ::nRate := nRate
   RETURN Self

METHOD AddInterest() CLASS TSavings
   ::Deposit(Round(::nBalance * ::nRate / 100, 2))
   RETURN Self

METHOD Describe() CLASS TSavings
   RETURN Super:Describe() + " at " + LTrim(Str(::nRate)) + "%"
