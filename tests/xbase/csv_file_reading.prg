// Writes a CSV file, reads it back by blocks, lines and MEMOREAD
#define CRLF Chr(13) + Chr(10)

PROCEDURE Main()
   LOCAL nSlot := 0, nLock := Claim(@nSlot), cSlot := LTrim(Str(nSlot))
   LOCAL cFile := "csvtest_people" + cSlot + ".csv", cCopy := "csvtest_copy" + cSlot + ".csv"
   LOCAL cCopy2 := "csvtest_copy2_" + cSlot + ".csv"
   LOCAL nH, aPeople, i, cBuf, nRead, cAll, aLines, aFields, nSum := 0, nSize
   aPeople := { { "Ana", 34, "Madrid" }, { "Luis", 28, "Sevilla" }, ;
                { "Marta", 45, "Bilbao" }, { "Pep", 51, "Girona" } }
   nH := FCreate(cFile)
   ? "created:", nH > 0, FError()
   FWrite(nH, "name;age;city" + CRLF)
   FOR i := 1 TO Len(aPeople)
      FWrite(nH, aPeople[i][1] + ";" + LTrim(Str(aPeople[i][2])) + ";" + aPeople[i][3] + CRLF)
   NEXT
   nSize := FSeek(nH, 0, 2)
   ? "size:", nSize
   FClose(nH)
   ? "exists:", File(cFile), File("no_such_file.csv")
   // read in blocks of 16 bytes
   nH := FOpen(cFile)
   cAll := ""
   cBuf := Space(16)
   DO WHILE (nRead := FRead(nH, @cBuf, 16)) > 0
      cAll += Left(cBuf, nRead)
   ENDDO
   ? "blocks equal memoread:", cAll == MemoRead(cFile), Len(cAll)
   FSeek(nH, 5, 0)
   ? "at 5:", FReadStr(nH, 3), FSeek(nH, 0, 1)
   FSeek(nH, -8, 2)
   ? "tail:", StrTran(FReadStr(nH, 20), CRLF, "|")
   FClose(nH)
   // parse
   aLines := SplitText(MemoRead(cFile), CRLF)
   ? "lines:", Len(aLines)
   FOR i := 2 TO Len(aLines)
      aFields := SplitText(aLines[i], ";")
      nSum += Val(aFields[2])
      ? PadR(aFields[1], 6), PadL(aFields[2], 3), Upper(aFields[3])
   NEXT
   ? "average age:", Str(nSum / (Len(aLines) - 1), 6, 2)
   // append a line with FOPEN in read-write mode
   nH := FOpen(cFile, 2)
   FSeek(nH, 0, 2)
   FWrite(nH, "Xavi;19;Lleida" + CRLF)
   FClose(nH)
   ? "after append:", MLCount(MemoRead(cFile), 79) , MemoLine(MemoRead(cFile), 20, 6)
   ? "memowrit:", MemoWrit(cCopy, Upper(MemoRead(cFile))), Left(MemoRead(cCopy), 13)
   ? "errors:", FOpen("no/such/dir/x.csv"), FError(), FClose(999), FError()
   ? "rename:", FRename(cCopy, cCopy2), File(cCopy2)
   ? "erase:", FErase(cCopy2), FErase(cFile), File(cFile), FErase(cFile), FError()
   FClose(nLock)
   FErase("csvtest_csv" + cSlot + ".lck")
   RETURN

// A slot of file names no other run of this program is using (the run and its
// compiled twin may run at the same time): held by an exclusive open of its lock file.
STATIC FUNCTION Claim(nSlot)
   LOCAL cLock, nH
   FOR nSlot := 1 TO 50
      cLock := "csvtest_csv" + LTrim(Str(nSlot)) + ".lck"
      IF !File(cLock)
         FClose(FCreate(cLock))
      ENDIF
      nH := FOpen(cLock, 2 + 16)
      IF nH >= 0
         RETURN nH
      ENDIF
   NEXT
   RETURN -1

STATIC FUNCTION SplitText(c, cSep)
   LOCAL a := {}, n
   DO WHILE (n := At(cSep, c)) > 0
      AAdd(a, Left(c, n - 1))
      c := SubStr(c, n + Len(cSep))
   ENDDO
   IF !Empty(c)
      AAdd(a, c)
   ENDIF
   RETURN a
