package com.kestrovacorp.processor;

import java.nio.file.Files;
import java.nio.file.Path;

/** Drives the query and report stand-ins through KvlDDE; the first argument is the work folder. */
public class DdeCheck {
    private static void check(boolean ok, String what) {
        if (!ok) {
            System.out.println("FAILED: " + what);
            System.exit(1);
        }
    }

    public static void main(String[] args) throws Exception {
        Path work = Path.of(args[0]);
        Files.writeString(work.resolve("fixture"), String.join("\n",
            "execute [open] ack",
            "execute [bad] refuse",
            "execute [busy] busy",
            "request Status a\\tb\\r\\n",
            "request Empty -",
            "request Text caf\u00e9",
            ""));
        DDECommand dde = new DDECommand();
        int inst = dde.DDEInitialize(0);
        check(inst != 0, "an instance");
        check(dde.traySetup(), "traySetup");

        // A plain instance beside one started with the switch: each answers as itself.
        int plain = dde.DDEConnectQuery(inst, false);
        check(plain != 0, "the plain query program");
        int switched = dde.DDEConnectQuery(inst, true);
        check(switched != 0, "the query program with the switch");
        check(dde.DDEExecute(inst, switched, "[open]", 5000), "an execute acknowledged");
        check(!dde.DDEExecute(inst, switched, "[bad]", 5000), "an execute refused");
        check(!dde.DDEExecute(inst, switched, "[busy]", 5000), "an execute answered busy");
        check("a b  ".equals(dde.DDERequest(inst, switched, "Status", 1, 5000)), "TAB, CR and LF read as spaces");
        check(dde.DDERequest(inst, switched, "Empty", 1, 5000) == null, "an empty answer as null");
        check("caf\u00e9".equals(dde.DDERequest(inst, plain, "Text", 1, 5000)), "UTF-8 text");
        String log = Files.readString(work.resolve("log"));
        check(log.contains("Orvel started /SERVER") && log.contains("Orvel started\n"), "both instances started: " + log);
        check(log.contains("Orvel execute [open]") && log.contains("Orvel request Status"), "the switched one logged: " + log);
        dde.DDEDisconnect(plain);
        dde.DDEDisconnect(switched);

        int report = dde.DDEConnectFolian(inst, true);
        check(report != 0, "the report program");
        check(dde.DDEExecute(inst, report, "[open]", 5000), "the report program acknowledges");
        dde.DDEDisconnect(report);

        // A program that never offers its service: 0 once it has ended.
        Files.writeString(work.resolve("fixture"), "silent 300\n");
        long start = System.nanoTime();
        check(dde.DDEConnectQuery(inst, true) == 0, "0 from a silent program");
        check(System.nanoTime() - start < 20_000_000_000L, "in bounded time");
        check(dde.DDEUninitialize(inst) != 0, "uninitialize");

        ClientExecutorBase servers = new ClientExecutorBase();
        check(servers.addKestrovaServer("PVX", "127.0.0.1", "43419", "200", "15000"), "a server entry");
        check(!servers.addKestrovaServer("bad", "127.0.0.1", null, "200", "15000"), "a null part");
        check(!servers.addKestrovaServer("bad", "1.2.3.4;x", "1", "2", "3"), "a ';' in a part");
        check(!servers.addKestrovaServer("a/b", "h", "1", "2", "3"), "a '/' in the name");
        check(!servers.addKestrovaServer("bad", "h".repeat(130), "1", "2", "3"), "a text over 127 bytes");
        System.out.println("DdeCheck: all checks passed");
    }
}
