package com.kestrovacorp.processor;

/** The DDE methods of KvlDDE. */
public class DDECommand {
    static { System.loadLibrary("KvlDDE"); }

    public native int DDEInitialize(int unused);
    public native int DDEUninitialize(int inst);
    public native int DDEConnectQuery(int inst, boolean serverSwitch);
    public native int DDEConnectFolian(int inst, boolean serverSwitch);
    public native int DDEConnect(int inst, String service, String topic);
    public native int DDEDisconnect(int conv);
    public native boolean DDEExecute(int inst, int conv, String command, int timeout);
    public native String DDERequest(int inst, int conv, String item, int format, int timeout);
    public native boolean traySetup();
}
