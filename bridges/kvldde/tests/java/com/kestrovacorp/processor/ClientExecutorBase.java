package com.kestrovacorp.processor;

/** The server-list method of KvlDDE. */
public class ClientExecutorBase {
    static { System.loadLibrary("KvlDDE"); }

    public native boolean addKestrovaServer(String name, String address, String port, String packetSize, String timeout);
}
