// "@" is a name character of plain macro names: "@nVal" names the memvar @NVAL,
// while inside a longer expression the at sign still passes by reference.
PROCEDURE Main()
  LOCAL e, c := "@nVal"
  ErrorBlock({|x| Break(x)})
  BEGIN SEQUENCE
    ? &("@nVal")
  RECOVER USING e
    ? "undefined", e:genCode, e:subCode, e:operation
  END SEQUENCE
  ? Type("&('@nVal')"), Type("@nVal"), Type(" @nVal ")
  &c := 5
  ? &("@NVAL"), &(" @nval "), &("@nVal") + 1, Type("&('@nVal')"), Type("@nVal")
  ? Type("@nVal + 1"), Type("&('@n' + 'Val') * 2")
  BEGIN SEQUENCE
    ? &("1@")
  RECOVER USING e
    ? "not a name", e:genCode, e:subCode
  END SEQUENCE
RETURN
