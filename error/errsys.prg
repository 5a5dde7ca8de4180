// The default error handler chain: ERRORSYS installs DEFERROR through ERRORBLOCK.

PROCEDURE ErrorSys
   ERRORBLOCK( {| e | DefError( e ) } )
   RETURN

STATIC FUNCTION DefError( e )
   LOCAL cMessage, n

   // Division by zero can substitute: the quotient becomes 0.
   IF e:GENCODE == 5
      RETURN 0
   ENDIF

   // A shared open or an append lock that failed: the program tests NETERR().
   IF e:GENCODE == 21 .AND. e:OSCODE == 32 .AND. e:CANDEFAULT
      NETERR( .T. )
      RETURN .F.
   ENDIF
   IF e:GENCODE == 40 .AND. e:CANDEFAULT
      NETERR( .T. )
      RETURN .F.
   ENDIF

   cMessage := ErrorMessage( e )
   IF ! EMPTY( e:OSCODE )
      cMessage += " (DOS Error " + LTRIM( STR( e:OSCODE ) ) + ") "
   ENDIF
   cMessage += CHR( 13 ) + CHR( 10 )

   // Level 0 is this function and level 1 the codeblock that called it.
   n := 2
   DO WHILE ! EMPTY( PROCNAME( n ) )
      cMessage += CHR( 13 ) + CHR( 10 ) + "- Llamado desde " + TRIM( PROCNAME( n ) ) + ;
                  "(" + LTRIM( STR( PROCLINE( n ) ) ) + ")  "
      n++
   ENDDO

   OUTERR( cMessage )
   ERRORLEVEL( 1 )
   __QUIT()
   RETURN .F.

STATIC FUNCTION ErrorMessage( e )
   LOCAL cMessage

   IF e:SEVERITY > 1
      cMessage := "Error "
   ELSE
      cMessage := "Warning "
   ENDIF

   IF VALTYPE( e:SUBSYSTEM ) == "C"
      cMessage += e:SUBSYSTEM
   ELSE
      cMessage += "???"
   ENDIF

   IF VALTYPE( e:SUBCODE ) == "N"
      cMessage += "/" + LTRIM( STR( e:SUBCODE ) )
   ELSE
      cMessage += "/???"
   ENDIF

   IF VALTYPE( e:DESCRIPTION ) == "C"
      cMessage += "  " + e:DESCRIPTION
   ENDIF

   IF ! EMPTY( e:FILENAME )
      cMessage += ": " + e:FILENAME
   ELSEIF ! EMPTY( e:OPERATION )
      cMessage += ": " + e:OPERATION
   ENDIF

   RETURN cMessage
