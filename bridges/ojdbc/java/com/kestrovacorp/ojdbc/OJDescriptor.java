package com.kestrovacorp.ojdbc;

/** The peer of one explicitly allocated descriptor; it keeps its bind type. */
public class OJDescriptor {
    private final Diagnostics diags = new Diagnostics();
    int bindType;

    public OJDescriptor() {}

    public void buildDiagRec(String state, int nativeError, String text) { diags.add(state, nativeError, text); }

    public short SQLSetDescField(short rec, short field, int value) {
        diags.clear();
        if (field == 25) bindType = value;
        return 0;
    }
}
