package com.kestrovacorp.ojsetup;

import java.io.FileInputStream;
import java.io.InputStream;
import java.util.Properties;

/**
 * Data-source setup without a dialog: the answers come from the properties
 * file named by KV_OJSETUP_ANSWERS (keys name, url, description); without
 * one the request is cancelled.
 */
public class OJSetup {
    public OJSetup() {}

    /** Gives 1 with the answers in element 0 of each array, 0 when cancelled. */
    public int addDSN(String[] name, String[] url, String[] description) {
        String file = System.getenv("KV_OJSETUP_ANSWERS");
        if (file == null || file.isEmpty()) return 0;
        Properties p = new Properties();
        try (InputStream in = new FileInputStream(file)) {
            p.load(in);
        } catch (Exception e) {
            return 0;
        }
        if ("true".equals(p.getProperty("cancel"))) return 0;
        name[0] = p.getProperty("name", name[0]);
        url[0] = p.getProperty("url", url[0]);
        description[0] = p.getProperty("description", description[0]);
        return 1;
    }

    /** Nothing is asked: the connection string goes on as it came. */
    public short getMissingConnectionInfo(String in, short completion, String[] out) {
        out[0] = in;
        return 0;
    }
}
