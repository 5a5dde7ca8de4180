// Compound assignment and ++/-- on properties, array elements and WITH OBJECT members
PROCEDURE Main()
   LOCAL o := TP():New(), a := {1, {2, 3}}, n
   o:cName += "x"
   o:nCount++
   ++o:nCount
   o:nCount *= 5
   o:aList[2] := 50
   o:aList[2]++
   o:aList[1] += 7
   ? o:cName, o:nCount, o:aList[1], o:aList[2], o:nCount--, o:nCount
   a[2][1] *= 10
   a[2, 2]--
   ? a[2][1], a[2][2], a[1]++, a[1]
   n := o:Self():nCount
   ? n, o:Self():Self():cName
   WITH OBJECT o
      :nCount += 100
      ? :nCount, ++:nCount
   END WITH
   RETURN

CLASS TP
   DATA cName INIT "n"
   DATA nCount INIT 0
   DATA aList INIT {1, 2}
   METHOD New() CONSTRUCTOR
   METHOD Self() INLINE Self
ENDCLASS

METHOD New() CLASS TP
   RETURN Self
