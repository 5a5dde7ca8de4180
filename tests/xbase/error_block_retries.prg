// Error handling: sequences, error block chains, retries, substitution
STATIC s_nTries := 0

PROCEDURE Main()
   LOCAL bOld, x, oErr, aLog := {}, nRetry
   // 1. RECOVER USING with a value
   BEGIN SEQUENCE
      ? "before"
      BREAK "boom"
      ? "never"
   RECOVER USING x
      ? "recovered:", x
   END SEQUENCE
   // 2. an error object through the error block
   bOld := ErrorBlock({|e| Break(e) })
   BEGIN SEQUENCE
      x := 10 + "a"
   RECOVER USING oErr
      ? "op error:", oErr:GenCode, oErr:SubCode, oErr:Operation, oErr:Description
      ? "args:", Len(oErr:Args), ValType(oErr:Args[1]), oErr:Args[2], oErr:CanSubstitute
   END SEQUENCE
   // 3. nested sequences: the inner one re-raises
   BEGIN SEQUENCE
      BEGIN SEQUENCE
         x := Undefined_Function_Xyz()
      RECOVER USING oErr
         AAdd(aLog, "inner " + oErr:Description)
         BREAK oErr
      END SEQUENCE
      AAdd(aLog, "not here")
   RECOVER USING oErr
      AAdd(aLog, "outer " + LTrim(Str(oErr:GenCode)))
   END SEQUENCE
   AEval(aLog, {|c| QOut(c) })
   ErrorBlock(bOld)
   // 4. substitution: the block's value becomes the result
   bOld := ErrorBlock({|e| IIf(e:CanSubstitute, -1, .F.) })
   x := SubStr(123, 1)
   ? "substituted:", x, "then", "abc" - 1
   ErrorBlock(bOld)
   // 5. a chain: the new block handles one kind and passes the rest on
   bOld := ErrorBlock({|e| Chained(e, bOld) })
   ? "zero:", 10 / 0, 7 % 0
   ? "chain:", Upper(5)
   ErrorBlock(bOld)
   // 6. retry loop: the operation succeeds on the third try
   nRetry := 0
   DO WHILE .T.
      BEGIN SEQUENCE
         nRetry++
         Flaky()
         ? "flaky ok after", LTrim(Str(nRetry)), "tries"
      RECOVER USING x
         ? "  try", LTrim(Str(nRetry)), "failed:", x
         LOOP
      END SEQUENCE
      EXIT
   ENDDO
   // 7. RETURN from inside a sequence and error in a codeblock
   ? "inside:", FromInside()
   bOld := ErrorBlock({|e| Break(e:Operation) })
   BEGIN SEQUENCE
      Eval({|a| a[5] }, {1, 2})
   RECOVER USING x
      ? "bound:", x
   END SEQUENCE
   ErrorBlock(bOld)
   // 8. a program's own error object, raised through the error block in force
   bOld := ErrorBlock({|e| IIf(e:SubSystem == "BANK" .AND. e:Tries < 2, .T., Break(e)) })
   BEGIN SEQUENCE
      Withdraw(500)
   RECOVER USING x
      ? "bank:", x:SubSystem, x:SubCode, x:Description, x:Tries, x:Cargo, x:ClassName
   END SEQUENCE
   ErrorBlock(bOld)
   x := ErrorNew()
   ? "fresh:", x:Severity, x:GenCode, "[" + x:Operation + "]", x:Args, x:CanRetry
   // 9. the default chain: division by zero gives 0
   ? "default div:", 1 / 0
   ? "end"
   RETURN

// Raises its own error; the handler answers .T. to try again.
STATIC FUNCTION Withdraw(n)
   LOCAL oErr := ErrorNew()
   oErr:SubSystem := "BANK"
   oErr:SubCode := 9001
   oErr:Description := "Saldo insuficiente"
   oErr:CanRetry := .T.
   oErr:Cargo := n
   DO WHILE Eval(ErrorBlock(), oErr)
      oErr:Tries := oErr:Tries + 1
   ENDDO
   RETURN .F.

STATIC FUNCTION Chained(e, bNext)
   IF e:GenCode == 5  // zero divisor
      RETURN 0
   ENDIF
   RETURN "<" + e:Operation + ">"

STATIC FUNCTION Flaky()
   s_nTries++
   IF s_nTries < 3
      BREAK "busy " + LTrim(Str(s_nTries))
   ENDIF
   RETURN .T.

STATIC FUNCTION FromInside()
   BEGIN SEQUENCE
      RETURN "returned"
   END SEQUENCE
   RETURN "fell through"
