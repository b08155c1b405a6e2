"""The profile commands on the host stand-in through the suite's driver, as
the console sends them: a security administrator creates groups and a user,
the call record shows the command with the password masked, the user signs
on with the password and reads its special authorities and current library
back, and the profile's information row gives back every value. STATUS,
PWDEXP and a new password take effect at the next sign-on; DLTUSRPRF refuses
a group with members, an unknown new owner and the caller itself, and under
*NODLT a profile that created libraries (*CHGOWN hands them on, *DLT deletes
them); a plain
user's commands are refused and change nothing; hostile texts stay one value.
Run by run_client.sh with CLIENT as the administrator and PLAIN as a plain
user; any failure ends the program with a traceback."""
import os

import pyodbc

DSN = os.environ["KVCLIENT_DSN"]
ADMIN = (os.environ["KVCLIENT_USER"], os.environ["KVCLIENT_PASSWORD"])


def connect(user, password):
    return pyodbc.connect("DSN={};UID={};PWD={}".format(DSN, user, password), autocommit=True)


def sign_on_error(user, password):
    """The host's refusal of the sign-on (CPF22E2 reads "Password not correct",
    CPF22E4 "has expired"), or None."""
    try:
        connect(user, password).close()
    except pyodbc.Error as error:
        return error.args[1]
    return None


def command_text(command):
    """The statement as the console writes it: the command in one SQL literal."""
    return "{CALL SP_EXECUTE_COMMAND ( '" + command + " ' )}"


def run(cur, command):
    cur.execute(command_text(command))


def refused(cur, command):
    try:
        run(cur, command)
    except pyodbc.Error as error:
        return error.args[1]
    raise AssertionError("the host took " + command)


def info(cur, name):
    return list(cur.execute("{CALL SP_USER_PROFILE_INFO('" + name + "')}").fetchone())


def listed(cur):
    rows = cur.execute("{CALL SP_LIST_PROFILES(NULL, NULL, NULL, NULL, NULL, 2)}").fetchall()
    return {row[1]: row for row in rows}


def last_call(cur):
    rows = cur.execute("{CALL SP_PROCEDURE_CALLS}").fetchall()
    return [row for row in rows if row.PROCEDURE == "SP_EXECUTE_COMMAND"][-1].PARAMETERS


def variable(cur, name):
    return cur.execute("SELECT @@" + name).fetchval().strip()


admin = connect(*ADMIN).cursor()

# Groups, then a user in them, with a text that holds apostrophes and parentheses.
run(admin, "CRTUSRPRF USRPRF(STAFF) TEXT(''The staff'') PASSWORD(*NONE) GID(*GEN) ")
run(admin, "CRTUSRPRF USRPRF(GRPB) PASSWORD(*NONE) GID(*GEN) ")
create = ("CRTUSRPRF USRPRF(ANN) TEXT(''Ann''''s desk (2) A) SPCAUT(*ALLOBJ'') GRPPRF(STAFF) OWNER(*GRPPRF) "
          "SPCAUT(*JOBCTL   ) PASSWORD(Secret9) JOBD(QGPL/QDFTJOBD) CURLIB(KVDEMO) MAXSTG(5000) "
          "MSGQ(*USRPRF) OUTQ(QUSRSYS/PRT01) LANGID(DEU) CCSID(273) USROPT(*EXPERT   *PRTMSG   ) "
          "SUPGRPPRF(GRPB ) ")
run(admin, create)
recorded = "'" + create.replace("Secret9", "*******") + " '"
assert last_call(admin) == recorded, (last_call(admin), recorded)

row = info(admin, "ANN")
expected = {3: "*ENABLED", 9: "N", 11: "NNYNNNNN", 12: "STAFF", 13: "*GRPPRF", 16: "KVDEMO",
            22: "Ann's desk (2) A) SPCAUT(*ALLOBJ", 26: "5000", 29: "QDFTJOBD", 30: "QGPL", 32: "*USRPRF",
            36: "PRT01", 37: "QUSRSYS", 42: "DEU", 44: "273", 45: "NYNNNNY"}
for column, value in expected.items():
    assert row[column] == value, (column, row[column], value)
ann = listed(admin)["ANN"]
assert (ann[4], ann[8], ann[9].strip()) == ("STAFF", "1", "GRPB"), tuple(ann)

user = connect("ANN", "Secret9").cursor()
assert variable(user, "SPECIALAUTHORITY") == "NNYNNNNN"
assert variable(user, "CURLIB") == "KVDEMO"
user.connection.close()

# STATUS and PWDEXP take effect at the next sign-on; a new password replaces the old.
run(admin, "CHGUSRPRF USRPRF(ANN) STATUS(*DISABLED) ")
assert "Password not correct" in sign_on_error("ANN", "Secret9")
run(admin, "CHGUSRPRF USRPRF(ANN) STATUS(*ENABLED) PWDEXP(*YES) ")
assert "has expired" in sign_on_error("ANN", "Secret9")
run(admin, "CHGUSRPRF USRPRF(ANN) PASSWORD(NEWPW2) ")
assert "Password not correct" in sign_on_error("ANN", "Secret9")
assert sign_on_error("ANN", "NEWPW2") is None
assert "NEWPW2" not in last_call(admin)

# A name lists *PUBLIC and that profile alone.
rows = admin.execute("{CALL SP_LIST_PROFILES(ANN, NULL, NULL, NULL, NULL, 2)}").fetchall()
assert [row[1] for row in rows] == ["*PUBLIC", "ANN"], rows
assert len(admin.execute("{CALL SP_LIST_PROFILES(NOBODY, NULL, NULL, NULL, NULL, 2)}").fetchall()) == 1

# A user named as a group becomes one.
run(admin, "CRTUSRPRF USRPRF(BOSS) PASSWORD(Boss1) ")
run(admin, "CHGUSRPRF USRPRF(ANN) GRPPRF(BOSS) ")
assert listed(admin)["BOSS"][2] == "*BOTH"  # a group that signs on

# Refusals change nothing; the driver shows the host's message texts.
for command, message in [
        ("CHGUSRPRF USRPRF(ANN) SPCAUT(*AUDIT    ) ", "Not authorized to grant"),
        ("CHGUSRPRF USRPRF(ANN) TEXT(''a'') TEXT(''b'') ", "Error found on CHGUSRPRF"),
        ("CHGUSRPRF USRPRF(ANN) OWNER(A B) ", "Error found on CHGUSRPRF"),
        ("CHGUSRPRF USRPRF(ANN) TEXT(''" + "x" * 51 + "'') ", "Error found on CHGUSRPRF"),
        ("CHGUSRPRF USRPRF(ANN) CURLIB(ABCDEFGHIJK) ", "Error found on CHGUSRPRF"),
        ("CHGUSRPRF USRPRF(ANN) GRPPRF(NOBODY) ", "not found"),
        ("CRTUSRPRF USRPRF(ANN) ", "already exists"),
        ("DLTUSRPRF USRPRF(BOSS) OWNOBJOPT(*NODLT ) ", "has members"),
        ("DLTUSRPRF USRPRF(STAFF) OWNOBJOPT(*CHGOWN NOBODY) ", "not found"),
        ("DLTUSRPRF USRPRF(STAFF) OWNOBJOPT(*CHGOWN ) ", "Error found on DLTUSRPRF"),
        ("DLTUSRPRF USRPRF(CLIENT) OWNOBJOPT(*DLT ) ", "in use by this job")]:
    assert message in refused(admin, command), command
assert info(admin, "ANN")[22] == "Ann's desk (2) A) SPCAUT(*ALLOBJ"

plain = connect("PLAIN", "PLAIN1").cursor()
assert "Not authorized to user profile" in refused(plain, "CRTUSRPRF USRPRF(SNEAKY) PASSWORD(Sneak1) SPCAUT(*ALLOBJ   ) ")
assert "Not authorized to user profile" in refused(plain, "CHGUSRPRF USRPRF(PLAIN) SPCAUT(*ALLOBJ   ) ")
assert "Password not correct" in sign_on_error("SNEAKY", "Sneak1")
assert variable(plain, "SPECIALAUTHORITY") == "NNNNNNNN"

# Deleting: the user, then the groups it left.
run(admin, "DLTUSRPRF USRPRF(ANN) OWNOBJOPT(*NODLT ) ")
assert "Password not correct" in sign_on_error("ANN", "NEWPW2")
run(admin, "DLTUSRPRF USRPRF(GRPB) OWNOBJOPT(*CHGOWN STAFF) ")
names = listed(admin)
assert "ANN" not in names and "GRPB" not in names and "STAFF" in names, names
# The libraries a profile created are its objects.
run(admin, "CRTUSRPRF USRPRF(MAKER) PASSWORD(Maker1) ")
run(admin, "CRTUSRPRF USRPRF(HEIR) PASSWORD(Heir1) ")
maker = connect("MAKER", "Maker1").cursor()
run(maker, "CRTLIB LIB(MAKERLB1)")
maker.execute("CREATE SCHEMA MAKERLB2")
maker.connection.close()
assert "owns objects" in refused(admin, "DLTUSRPRF USRPRF(MAKER) OWNOBJOPT(*NODLT ) ")
assert sign_on_error("MAKER", "Maker1") is None
run(admin, "DLTUSRPRF USRPRF(MAKER) OWNOBJOPT(*CHGOWN HEIR) ")
assert "MAKER" not in listed(admin)
for library in ("MAKERLB1", "MAKERLB2"):
    assert "already exists" in refused(admin, "CRTLIB LIB({})".format(library)), library
assert "owns objects" in refused(admin, "DLTUSRPRF USRPRF(HEIR) OWNOBJOPT(*NODLT ) ")
run(admin, "DLTUSRPRF USRPRF(HEIR) OWNOBJOPT(*DLT ) ")
for library in ("MAKERLB1", "MAKERLB2"):
    run(admin, "CRTLIB LIB({})".format(library))  # gone with their owner
    run(admin, "DLTLIB LIB({})".format(library))
print("profile commands: all checks passed")
