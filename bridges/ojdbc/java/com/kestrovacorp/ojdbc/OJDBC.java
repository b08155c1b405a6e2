package com.kestrovacorp.ojdbc;

/** The driver peer: every environment-level call. */
public class OJDBC {
    /** Trace file named by the driver's settings, or null. */
    public static String c_logFile;

    private final Diagnostics diags = new Diagnostics();
    private int odbcVersion = 3;

    public OJDBC() {}

    public short SQLAllocHandle(short type, Object input, Object[] out) {
        diags.clear();
        switch (type) {
            case 2: out[0] = new OJConnection(); return 0;
            case 3:
                if (!(input instanceof OJConnection c)) { diags.add("HY009", 0, "No connection given"); return -1; }
                out[0] = new OJStatement(c);
                return 0;
            case 4:
                out[0] = new OJDescriptor();
                return 0;
            default:
                diags.add("HY092", 0, "Invalid handle type " + type);
                return -1;
        }
    }

    public short SQLGetDiagRec(short rec, String[] state, int[] nativeError, String[] text) {
        return diags.read(rec, state, nativeError, text);
    }

    public short SQLError(String[] state, int[] nativeError, String[] text) { return diags.take(state, nativeError, text); }

    public short SQLEndTran(short completion) {
        diags.clear();
        return OJConnection.endAll(completion);
    }

    public short SQLSetEnvAttr(int attribute, int value) {
        diags.clear();
        if (attribute == 200) odbcVersion = value;
        return 0;
    }
}
