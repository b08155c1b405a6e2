package com.kestrovacorp.ojdbc;

import java.sql.SQLException;
import java.util.ArrayList;
import java.util.List;

/** The diagnostic records of one handle, cleared when a new call starts. */
final class Diagnostics {
    private record Rec(String state, int nativeError, String text) {}
    private final List<Rec> records = new ArrayList<>();

    void clear() { records.clear(); }

    void add(String state, int nativeError, String text) {
        records.add(new Rec(state == null || state.isEmpty() ? "HY000" : state, nativeError, text == null ? "" : text));
    }

    /** Records the failure and gives SQL_ERROR. */
    short fail(Throwable t) {
        if (t instanceof SQLException s) {
            for (SQLException e = s; e != null; e = e.getNextException())
                add(e.getSQLState(), e.getErrorCode(), e.getMessage());
        } else if (t instanceof OutOfMemoryError) {
            add("HY001", 0, "Out of Java memory: " + t.getMessage());
        } else {
            add("HY000", 0, t.toString());
        }
        return -1;
    }

    /** The first record, which goes: each call gives the next one. */
    short take(String[] state, int[] nativeError, String[] text) {
        short rc = read((short) 1, state, nativeError, text);
        if (rc == 0) records.remove(0);
        return rc;
    }

    short read(short recNumber, String[] state, int[] nativeError, String[] text) {
        if (recNumber < 1 || recNumber > records.size()) return 100;
        Rec r = records.get(recNumber - 1);
        state[0] = r.state();
        nativeError[0] = r.nativeError();
        text[0] = r.text();
        return 0;
    }
}
