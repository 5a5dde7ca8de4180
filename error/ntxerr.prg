// The lock-failure handler, chained in front of the default handler.

PROCEDURE _NtxErr
   RETURN

INIT PROCEDURE InitHandler
   LOCAL bPrev
   bPrev := ERRORBLOCK( {| e | LockErrHandler( e, bPrev ) } )
   RETURN

// A failed lock is retried until it succeeds; everything else goes on down the chain.
STATIC FUNCTION LockErrHandler( e, bPrev )
   IF e:GENCODE == 41
      RETURN .T.
   ENDIF
   RETURN EVAL( bPrev, e )
