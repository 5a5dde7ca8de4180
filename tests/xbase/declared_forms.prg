// Forms real programs use: typed declarations (accepted, not checked), blanks
// after "#", .NOT. as an operand, STORE of a parenthesised value, codeblocks
// over continued lines, and the class forms with VAR ... AS, scopes, ACCESS,
// ASSIGN and DESTRUCTOR, methods written outside the class.
# define GREETING "hola"
#include "hbclass.ch"

PROCEDURE Main()
   LOCAL c AS CHARACTER := GREETING, n AS NUMERIC, l AS LOGICAL := .T.
   LOCAL a AS ARRAY := {}, b AS CODEBLOCK, o AS OBJECT, u AS USUAL, d AS DATE
   LOCAL x := .T., y
   STATIC s AS NUMERIC := 5
   x = !x
   ? x
   y := x = .NOT. x
   ? y
   STORE (1 + 2) TO n
   ? n, Twice(n), c, s
   b := {|v| ;
      v + ;
      1 }
   ? Eval(b, 41)
   o := Account():New("Ana")
   o:Balance := 50
   ? o:Owner, o:Balance, o:Doubled
   o:Deposit(10)
   ? o:Balance, o:Shout()
   RETURN

FUNCTION Twice(n AS NUMERIC) AS NUMERIC
   RETURN n * 2

CREATE CLASS Account
   VAR cOwner AS CHARACTER PROTECTED
   VAR nBalance AS NUMERIC INIT 0 HIDDEN
   METHOD New(cName AS CHARACTER) CONSTRUCTOR
   METHOD Deposit(n)
   METHOD Shout() INLINE Upper(::cOwner) + "!"
   ACCESS Owner INLINE ::cOwner
   ACCESS Balance
   ASSIGN Balance(n)
   ACCESS Doubled INLINE ::nBalance * 2
   DESTRUCTOR Done()
ENDCLASS

METHOD New(cName AS CHARACTER) AS OBJECT CLASS Account
   ::cOwner := cName
   RETURN Self

METHOD Deposit(n) CLASS Account
   ::nBalance += n
   RETURN Self

ACCESS Balance CLASS Account
   RETURN ::nBalance

ASSIGN Balance(n) CLASS Account
   ::nBalance := n
   RETURN n

METHOD Done() CLASS Account
   RETURN NIL
