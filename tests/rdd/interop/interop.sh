#!/bin/bash
# Our tables, memos and orders read by independent readers (python3-dbfread, python3-dbf,
# the Perl XBase module's dbf_dump and index_dump, a page walker of the test's own), and
# tables those tools wrote opened, edited by us and read back by them.
# Usage: interop.sh TARN WORKDIR
set -e
TARN=$1; WORK=$2
HERE=$(cd "$(dirname "$0")" && pwd)
PY=/usr/bin/python3
rm -rf "$WORK"; mkdir -p "$WORK"; cd "$WORK"

"$TARN" run "$HERE/interop_write.prg"
$PY "$HERE/interop_check.py"
# dbf_dump: the ten live records in order, 1252 text and all
lines=$(dbf_dump ours.dbf | wc -l)
[ "$lines" -eq 10 ] || { echo "dbf_dump: $lines records"; exit 1; }
dbf_dump --fs '|' ours.dbf | head -1 | iconv -f cp1252 -t utf-8 | grep -q '^Ñandú *|-617.25|-49|20200210|0|$' \
  || { echo "dbf_dump: first record"; dbf_dump --fs '|' ours.dbf | head -1 | iconv -f cp1252 -t utf-8; exit 1; }
# index_dump: the plain orders, keys and records in the order the page walker gives
index_dump -type char ours_nom.ntx x | awk '{print $NF}' > nom.txt
[ "$(wc -l < nom.txt)" -eq 12 ] || { echo "index_dump: ours_nom"; exit 1; }
index_dump -type num ours_cant.ntx x 2>/dev/null > cant.txt
[ "$(awk '{print $1}' cant.txt | tr '\n' ' ')" == "-49 -46 -41 -34 -25 -14 -1 14 31 50 71 94 " ] \
  || { echo "index_dump: ours_cant"; cat cant.txt; exit 1; }

# the other way: tables python3-dbf and Perl's XBase wrote
$PY "$HERE/foreign_write.py"
perl -MXBase -e 'my $t = XBase->create(name => "pl.dbf",
    field_names => ["NOMBRE","EDAD","ALTA","SOCIO","NOTA"], field_types => ["C","N","D","L","M"],
    field_lengths => [12,6,8,1,10], field_decimals => [0,2,0,0,0]) or die XBase->errstr;
  $t->set_record(0, "Ana", -1.25, "20240101", 1, "memo perl");
  $t->set_record(1, "Luis", 7, "", 0, "y" x 1500);
  $t->set_record(2, "Borrar", 1, "19991231", 0, "");
  $t->close;'
out=$("$TARN" run "$HERE/foreign_edit.prg")
want=$(cat "$HERE/foreign_edit.out")
[ "$out" == "$want" ] || { echo "foreign tables read as:"; echo "$out"; exit 1; }
$PY "$HERE/foreign_check.py"
perl -MXBase -e 'my $t = new XBase "pl.dbf" or die XBase->errstr;
  my @a = $t->get_record(0); my @b = $t->get_record(1); my @c = $t->get_record(2);
  my @d = $t->get_record(3);
  exit !($a[1] eq "\xD1u editado" && $a[2] == -0.75 && $a[5] eq "memo perl"
         && $b[5] eq ("z" x 3000) . "\xF1" && $c[0] == 1 && $d[1] eq "Nuevo"
         && $d[3] eq "20261224" && $d[5] eq "nota nueva" && $t->last_record == 3);' \
  || { echo "perl: edits not read back"; exit 1; }
echo "interop ok"
