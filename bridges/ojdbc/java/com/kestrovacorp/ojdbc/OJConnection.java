package com.kestrovacorp.ojdbc;

import java.sql.Connection;
import java.sql.DatabaseMetaData;
import java.sql.Driver;
import java.sql.SQLException;
import java.util.Collections;
import java.util.Properties;
import java.util.Set;
import java.util.WeakHashMap;

/** The peer of one ODBC connection over one JDBC connection. */
public class OJConnection {
    private static final Set<OJConnection> live = Collections.synchronizedSet(Collections.newSetFromMap(new WeakHashMap<>()));

    final Diagnostics diags = new Diagnostics();
    /** What the JDBC driver of the open connection does with java.time. */
    Temporal temporal = new Temporal();
    Connection conn;
    private String dsn = "";
    private String user = "";
    private int autoCommit = 1;
    private int accessMode = 0;
    private int isolation = -1;

    public OJConnection() { live.add(this); }

    static short endAll(short completion) {
        short rc = 0;
        OJConnection[] all;
        synchronized (live) { all = live.toArray(new OJConnection[0]); }
        for (OJConnection c : all)
            if (c.conn != null && c.SQLEndTran(completion) != 0) rc = -1;
        return rc;
    }

    public short SQLConnect(String dsn, String url, String user, String password, String driverClass) {
        diags.clear();
        if (conn != null) { diags.add("08002", 0, "Connection already open"); return -1; }
        try {
            Driver d = (Driver) Class.forName(driverClass).getDeclaredConstructor().newInstance();
            Properties p = new Properties();
            if (user != null && !user.isEmpty()) p.setProperty("user", user);
            if (password != null && !password.isEmpty()) p.setProperty("password", password);
            Connection c = d.connect(url, p);
            if (c == null) { diags.add("08001", 0, "No JDBC driver accepts the URL"); return -1; }
            conn = c;
            temporal = new Temporal();
            this.dsn = dsn;
            this.user = user;
            conn.setAutoCommit(autoCommit == 1);
            if (accessMode == 1) conn.setReadOnly(true);
            if (isolation > 0) conn.setTransactionIsolation(isolation);
            return 0;
        } catch (Throwable t) {
            return diags.fail(t);
        }
    }

    public short SQLGetDiagRec(short rec, String[] state, int[] nativeError, String[] text) {
        return diags.read(rec, state, nativeError, text);
    }

    public short SQLError(String[] state, int[] nativeError, String[] text) { return diags.take(state, nativeError, text); }

    public String getDSN() { return dsn; }

    public void buildDiagRec(String state, int nativeError, String text) { diags.add(state, nativeError, text); }

    public short SQLSetConnectAttr(int attribute, int value) {
        diags.clear();
        try {
            switch (attribute) {
                case 102: autoCommit = value; if (conn != null) conn.setAutoCommit(value == 1); break;
                case 101: accessMode = value; if (conn != null) conn.setReadOnly(value == 1); break;
                case 108: isolation = value; if (conn != null) conn.setTransactionIsolation(value); break;
                default: break;
            }
            return 0;
        } catch (Throwable t) {
            return diags.fail(t);
        }
    }

    public short SQLGetConnectAttr(int attribute, Object[] value, int[] kind) {
        diags.clear();
        try {
            switch (attribute) {
                case 102: value[0] = autoCommit; kind[0] = 1; return 0;
                case 101: value[0] = accessMode; kind[0] = 1; return 0;
                case 108: value[0] = conn != null ? conn.getTransactionIsolation() : Math.max(isolation, 0); kind[0] = 1; return 0;
                case 109: value[0] = conn != null && conn.getCatalog() != null ? conn.getCatalog() : ""; kind[0] = 2; return 0;
                case 103: case 113: case 4: case 10001: case 10014: value[0] = 0; kind[0] = 1; return 0;
                default: diags.add("HY092", 0, "Connection attribute " + attribute + " is not served"); kind[0] = -1; return -1;
            }
        } catch (Throwable t) {
            kind[0] = -1;
            return diags.fail(t);
        }
    }

    public short SQLEndTran(short completion) {
        diags.clear();
        if (conn == null) { diags.add("08003", 0, "Connection not open"); return -1; }
        try {
            if (!conn.getAutoCommit()) {
                if (completion == 0) conn.commit(); else conn.rollback();
            }
            return 0;
        } catch (Throwable t) {
            return diags.fail(t);
        }
    }

    public short SQLDisconnect() {
        diags.clear();
        if (conn == null) return 0;
        try {
            conn.close();
            return 0;
        } catch (Throwable t) {
            return diags.fail(t);
        } finally {
            conn = null;
        }
    }

    public short SQLNativeSQL(String in, String[] out) {
        diags.clear();
        try {
            out[0] = conn != null ? conn.nativeSQL(in) : in;
            return 0;
        } catch (Throwable t) {
            return diags.fail(t);
        }
    }

    public short SQLGetInfo(short type, short[] out) {
        diags.clear();
        try {
            DatabaseMetaData md = meta();
            out[0] = switch (type) {
                case 1 -> (short) Math.min(md.getMaxStatements(), Short.MAX_VALUE);
                case 9 -> 1;                       // level 1 of the old API conformance
                case 15 -> 1;                      // core SQL grammar
                case 22 -> (short) (md.nullPlusNonNullIsNull() ? 0 : 1);
                case 23, 24 -> 2;                  // cursors are preserved
                case 28 -> (short) (md.storesUpperCaseIdentifiers() ? 1 : md.storesLowerCaseIdentifiers() ? 2 : 4);
                case 30 -> (short) md.getMaxColumnNameLength();
                case 31 -> (short) md.getMaxCursorNameLength();
                case 32 -> (short) md.getMaxSchemaNameLength();
                case 34 -> (short) md.getMaxCatalogNameLength();
                case 35 -> (short) md.getMaxTableNameLength();
                case 46 -> (short) (md.supportsTransactions() ? 2 : 0);
                case 74 -> 2;
                case 75 -> 1;
                case 85 -> (short) (md.nullsAreSortedHigh() ? 0 : 1);
                case 88 -> 2;
                case 93 -> (short) (md.storesUpperCaseQuotedIdentifiers() ? 1 : 3);
                case 114 -> 1;
                default -> 0;
            };
            return 0;
        } catch (Throwable t) {
            return diags.fail(t);
        }
    }

    public short SQLGetInfo(short type, int[] out) {
        diags.clear();
        try {
            DatabaseMetaData md = meta();
            out[0] = switch (type) {
                case 8 -> 1;                       // SQL_FD_FETCH_NEXT
                case 26 -> md.getDefaultTransactionIsolation();
                case 72 -> 0xF;                    // every isolation level
                case 81 -> 3;                      // any column, any order
                default -> 0;
            };
            return 0;
        } catch (Throwable t) {
            return diags.fail(t);
        }
    }

    public short SQLGetInfo(short type, String[] out) {
        diags.clear();
        try {
            DatabaseMetaData md = meta();
            String s = switch (type) {
                case 2 -> dsn;
                case 6 -> "KVOJDBC.so";
                case 13 -> md.getURL();
                case 14 -> md.getSearchStringEscape();
                case 17 -> md.getDatabaseProductName();
                case 18 -> md.getDatabaseProductVersion();
                case 19 -> md.allTablesAreSelectable() ? "Y" : "N";
                case 20 -> md.allProceduresAreCallable() ? "Y" : "N";
                case 21 -> md.supportsStoredProcedures() ? "Y" : "N";
                case 25 -> md.isReadOnly() ? "Y" : "N";
                case 27 -> md.supportsExpressionsInOrderBy() ? "Y" : "N";
                case 29 -> md.getIdentifierQuoteString();
                case 36 -> md.supportsMultipleResultSets() ? "Y" : "N";
                case 38 -> md.supportsOuterJoins() ? "Y" : "N";
                case 39 -> md.getSchemaTerm();
                case 40 -> md.getProcedureTerm();
                case 41 -> md.getCatalogSeparator();
                case 42 -> md.getCatalogTerm();
                case 45 -> "table";
                case 47 -> md.getUserName();
                case 73 -> "N";
                case 87 -> "Y";
                case 90 -> md.supportsOrderByUnrelated() ? "N" : "Y";
                case 94 -> md.getExtraNameCharacters();
                default -> "";
            };
            out[0] = s == null ? "" : s;
            return 0;
        } catch (Throwable t) {
            return diags.fail(t);
        }
    }

    private DatabaseMetaData meta() throws SQLException {
        if (conn == null) throw new SQLException("Connection not open", "08003");
        return conn.getMetaData();
    }
}
