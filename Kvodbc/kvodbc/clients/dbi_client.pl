#!/usr/bin/perl
# Perl DBI with DBD::ODBC through a data source of the driver: tables,
# parameters of every kind, a rollback and a wrong query's error, rows with
# missing numbers, literals compared as written and the host's refusals. Run by
# run_client.sh, which provides the data source; a failed check dies.
use strict;
use warnings;
use utf8;
use DBI qw(:sql_types);

binmode $_, ':encoding(UTF-8)' for *STDOUT, *STDERR;

my @values = ('9007199254740993', '1234580.38', '2024-02-29', '2024-02-29 13:45:30.123456', 'Crème brûlée');
my @types = (SQL_BIGINT, SQL_DECIMAL, SQL_TYPE_DATE, SQL_TYPE_TIMESTAMP, SQL_VARCHAR);

my $dbh = DBI->connect("dbi:ODBC:$ENV{KVCLIENT_DSN}", $ENV{KVCLIENT_USER}, $ENV{KVCLIENT_PASSWORD},
                       {RaiseError => 1, PrintError => 0, AutoCommit => 0})
    or die "connect: $DBI::errstr";

sub check { my ($ok, $what) = @_; die "failed: $what\n" unless $ok; }

# Tables
my $tables = $dbh->table_info(undef, 'KVDEMO', '%', 'TABLE')->fetchall_arrayref({});
my %names = map { $_->{TABLE_NAME} => 1 } @$tables;
check($names{$_}, "table $_ listed") for qw(CUSTOMERS ITEMS ORDERS);

# Parameters of every kind, NULL among them
$dbh->do('CREATE TABLE KVDEMO.PLTYPES (ID BIGINT, AMOUNT DECIMAL(11,2), BORN DATE, STAMP TIMESTAMP,'
         . ' NAME VARCHAR(20), NOTE VARCHAR(10))');
my $insert = $dbh->prepare('INSERT INTO KVDEMO.PLTYPES VALUES (?, ?, ?, ?, ?, ?)');
$insert->bind_param($_ + 1, $values[$_], $types[$_]) for 0 .. $#values;
$insert->bind_param(6, undef, SQL_VARCHAR);
$insert->execute;
$dbh->commit;

my $select = $dbh->prepare('SELECT ID, AMOUNT, BORN, STAMP, NAME, NOTE FROM KVDEMO.PLTYPES'
                           . ' WHERE ID = ? AND AMOUNT = ? AND BORN = ? AND STAMP = ? AND NAME = ?');
$select->bind_param($_ + 1, $values[$_], $types[$_]) for 0 .. $#values;
$select->execute;
my $rows = $select->fetchall_arrayref;
check(@$rows == 1, 'one row found by its values');
my @row = @{$rows->[0]};
# A DBD::ODBC built without wide calls gives the driver's UTF-8 bytes.
utf8::decode($row[4]) unless $dbh->{odbc_has_unicode};
check($row[$_] eq $values[$_], "column $_: '$row[$_]' is '$values[$_]'") for 0 .. $#values;
check(!defined $row[5], 'NULL reads back as undef');

# A rollback takes the insert back
$dbh->do('INSERT INTO KVDEMO.PLTYPES (ID, NAME) VALUES (?, ?)', undef, 2, 'taken back');
$dbh->rollback;
my ($count) = $dbh->selectrow_array('SELECT COUNT(*) FROM KVDEMO.PLTYPES');
check($count == 1, "one row after the rollback, not $count");

# A wrong query's error
my $ran = eval { $dbh->do('SELECT NOPE FROM KVDEMO.NOWHERE'); 1 };
check(!$ran, 'a query of a missing table fails');
check($dbh->state eq '42704', 'SQLSTATE ' . $dbh->state);
check($dbh->errstr =~ /NOWHERE in KVDEMO type \*FILE not found\./, 'message ' . $dbh->errstr);

# Rows with missing numbers: undef binds as a null whatever the column
$dbh->do('CREATE TABLE KVDEMO.PLMISS (ID INTEGER, QTY SMALLINT, PRICE DECIMAL(8,3), NAME VARCHAR(20))');
my @missing = ([1, 10, '12.345', 'Crème brûlée'], [2, undef, '-0.125', 'Smörgåsbord'], [3, 30, undef, undef]);
my $fill = $dbh->prepare('INSERT INTO KVDEMO.PLMISS VALUES (?, ?, ?, ?)');
$fill->execute(@$_) for @missing;
$dbh->commit;
my $back = $dbh->selectall_arrayref('SELECT ID, QTY, PRICE, NAME FROM KVDEMO.PLMISS ORDER BY ID');
for my $i (0 .. $#missing) {
    utf8::decode($back->[$i][3]) if defined $back->[$i][3] && !$dbh->{odbc_has_unicode};
    for my $c (0 .. 3) {
        my ($want, $got) = ($missing[$i][$c], $back->[$i][$c]);
        check(defined $want ? (defined $got && $got eq $want) : !defined $got,
              "row $i column $c: " . ($got // 'undef') . ' is ' . ($want // 'undef'));
    }
}

# Literals compare as written, with AutoParameterize on and off
for my $dsn ($ENV{KVCLIENT_DSN}, $ENV{KVCLIENT_LITERAL_DSN}) {
    my $other = DBI->connect("dbi:ODBC:$dsn", $ENV{KVCLIENT_USER}, $ENV{KVCLIENT_PASSWORD}, {RaiseError => 1});
    for (['ID < 2.5', '1,2'], ['PRICE = 12.3449', ''], ['ID IN (1.5, 2)', '2'], ['ID < 3000000000', '1,2,3'],
         ["NAME = '" . ('x' x 50) . "'", '']) {
        my ($where, $ids) = @$_;
        my $got = join ',', @{$other->selectcol_arrayref("SELECT ID FROM KVDEMO.PLMISS WHERE $where ORDER BY ID")};
        check($got eq $ids, "$dsn: $where finds '$got', not '$ids'");
    }
    $other->disconnect;
}

# What the host refuses to store comes back with its SQLSTATE
$dbh->do('CREATE TABLE KVDEMO.PLREFUSE (ID INTEGER NOT NULL PRIMARY KEY, N INTEGER)');
$dbh->commit;
for (["INSERT INTO KVDEMO.PLREFUSE VALUES (900, 'not a number')", '22018'],
     ['INSERT INTO KVDEMO.PLREFUSE (N) VALUES (901)', '23502']) {
    my ($sql, $state) = @$_;
    check(!eval { $dbh->do($sql); 1 }, "refused: $sql");
    check($dbh->state eq $state, "$sql: SQLSTATE " . $dbh->state);
}
$dbh->rollback;

$dbh->disconnect;
print "DBI client: all checks passed\n";
