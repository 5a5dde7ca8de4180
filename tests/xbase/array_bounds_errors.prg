// Out-of-range array reads and writes report the same error with a literal index as
// with a computed one; "@" is a name character of macro names.
PROCEDURE Main()
  LOCAL a := {1, 2}, n := 3, e
  ErrorBlock({|x| Break(x)})
  BEGIN SEQUENCE
    ? a[3]
  RECOVER USING e
    ? "read literal", e:subCode, e:canRetry, e:canSubstitute, Len(e:args)
  END SEQUENCE
  BEGIN SEQUENCE
    ? a[n]
  RECOVER USING e
    ? "read computed", e:subCode, e:canRetry, e:canSubstitute, Len(e:args)
  END SEQUENCE
  BEGIN SEQUENCE
    a[3] := 30
  RECOVER USING e
    ? "write literal", e:subCode, e:canRetry, e:canSubstitute, Len(e:args), e:args[3]
  END SEQUENCE
  BEGIN SEQUENCE
    a[n] := 30
  RECOVER USING e
    ? "write computed", e:subCode, e:canRetry, e:canSubstitute, Len(e:args), e:args[3]
  END SEQUENCE
  BEGIN SEQUENCE
    ? &("@nVal")
  RECOVER USING e
    ? "macro", e:genCode, e:subCode
  END SEQUENCE
  ? Type("@nVal")
  // a retry of the write goes on once the array is long enough
  ErrorBlock({|x| AAdd(a, 0), .T.})
  a[4] := 40
  ? Len(a), a[4]
RETURN
