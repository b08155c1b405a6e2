# Perl DBI (DBD::ODBC) through the bridge on H2 and SQLite files: names,
# values and error texts beyond ASCII whole; refused connects that say why.
# A DBD::ODBC built without the wide calls (Debian's) passes and takes text
# as UTF-8 bytes through the narrow calls, one built with them as characters.
# unixODBC hands such a program the driver's wide records in UCS-2, so its
# error texts stay in the first plane.
use strict;
use warnings;
use utf8;
use DBI;
use Encode qw(decode encode);

binmode(STDOUT, ':encoding(UTF-8)');
my $failed = 0;
sub check { my ($ok, $what) = @_; print(($ok ? "ok: " : "FAILED: "), "$what\n"); $failed ||= !$ok; return $ok; }

my %missing = (
    OJH2 => qq{Table "Nöpe€" not found; SQL statement:\nSELECT * FROM "Nöpe€" [42102-214]},
    OJLITE => qq{[SQLITE_ERROR] SQL error or missing database (no such table: Nöpe€)},
);
for my $dsn (sort keys %missing) {
    my $dbh = DBI->connect("dbi:ODBC:DSN=$dsn", 'sa', '', {RaiseError => 0, PrintError => 0, AutoCommit => 1});
    check($dbh, "$dsn: connected") or next;
    my $wide = $dbh->{odbc_has_unicode};
    my $out = sub { $wide ? $_[0] : encode('UTF-8', $_[0]) };
    my $in = sub { $wide ? $_[0] : decode('UTF-8', $_[0]) };
    $dbh->do($out->(qq{CREATE TABLE "Maße" ("Länge€" VARCHAR(20))})) or check(0, "create: " . $dbh->errstr);
    $dbh->do($out->(qq{INSERT INTO "Maße" VALUES('é\x{1F600}')})) or check(0, "insert: " . $dbh->errstr);
    my $sth = $dbh->prepare($out->(qq{SELECT "Länge€" FROM "Maße"}));
    $sth->execute;
    my $name = $in->($sth->{NAME}[0]);
    check($name eq "Länge€", "$dsn: a column name beyond ASCII: $name");
    my ($value) = map { $in->($_) } $sth->fetchrow_array;
    check($value eq "é\x{1F600}", "$dsn: a value beyond the first plane: $value");
    $sth->finish;
    check(!$dbh->do($out->(qq{SELECT * FROM "Nöpe€"})), "$dsn: an error for a missing table");
    my $text = $in->($dbh->errstr);
    $text =~ s/ \(SQL-[0-9A-Z]{5}\)$//;
    check(scalar($text =~ /\Q$missing{$dsn}\E$/), "$dsn: the error text whole: $text");
    $dbh->disconnect;
}

my $refused = DBI->connect('dbi:ODBC:DSN=OJH2', 'nobody', 'secret', {RaiseError => 0, PrintError => 0});
check(!$refused && $DBI::errstr =~ /Wrong user name or password \[28000-214\]/, "a refused connect's reason: $DBI::errstr");
exit($failed ? 1 : 0);
