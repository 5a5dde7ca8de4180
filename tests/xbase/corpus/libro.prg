*****************************************************************
* LIBRO.PRG - Libro de caja: movimientos, saldos y resumen
* Escrito al estilo de los programas de siempre.
*****************************************************************
#include "inkey.ch"
#include "common.ch"
#include "set.ch"
#include "hbclass.ch"

SET PROCEDURE TO libutil

PROCEDURE Main()
   LOCAL aMovs AS ARRAY, oCaja AS OBJECT, nTipo AS NUMERIC
   LOCAL cLinea := "", m
   PRIVATE cTitulo

   SET DATE BRITISH
   SET CENTURY ON
   SET EXACT OFF
   SET SCOREBOARD OFF
   SET WRAP ON
   STORE "Caja de la Peña" TO cTitulo

   aMovs := { { "Depósito inicial", 1, 1500.00 }, ;
              { "Compra de café",   2,   12.50 }, ;
              { "Cobro factura Nº 7", 1,  230.00 }, ;
              { "Pago alquiler",    2,  700.00 }, ;
              { "Ajuste",           3,    0.00 } }

   oCaja := Caja():New(cTitulo)
   FOR EACH m IN aMovs
      nTipo := m[2]
      SWITCH nTipo
      CASE 1
         oCaja:Ingreso(m[3])
         EXIT
      CASE 2
         oCaja:Gasto(m[3])
         EXIT
      OTHERWISE
         ? "Movimiento sin tipo:", m[1]
      ENDSWITCH
      ? PadR(m[1], 20), Importe(m[3]), m:__enumIndex()
   NEXT

   ? Replicate("-", 40)
   ? PadR("Saldo", 20), Importe(oCaja:Saldo)
   oCaja:Saldo := 1000
   ? PadR("Saldo corregido", 20), Importe(oCaja:Saldo)
   ? "Movimientos:", oCaja:Cuenta, "Tecla de salida:", K_ESC
   ? Titular(oCaja:Nombre)
   ? "Exacto:", Set(_SET_EXACT), "Fecha:", DToC(SToD("20261224"))
   RETURN

CLASS Caja
   VAR cNombre AS CHARACTER
   VAR nSaldo AS NUMERIC INIT 0 PROTECTED
   VAR nCuenta INIT 0
   METHOD New(cNombre) CONSTRUCTOR
   METHOD Ingreso(n)
   METHOD Gasto(n) INLINE ::nCuenta++, ::nSaldo -= n
   ACCESS Saldo INLINE ::nSaldo
   ASSIGN Saldo(n) INLINE ::nSaldo := n
   ACCESS Nombre INLINE ::cNombre
   ACCESS Cuenta
ENDCLASS

METHOD New(cNombre) CLASS Caja
   DEFAULT cNombre TO "Caja"
   ::cNombre := cNombre
   RETURN Self

METHOD Ingreso(n) CLASS Caja
   ::nCuenta++
   ::nSaldo += n
   RETURN Self

ACCESS Cuenta CLASS Caja
   RETURN ::nCuenta
