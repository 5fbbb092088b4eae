package com.quillon.nimbus.testing;

import java.util.ArrayList;
import java.util.List;

/** Records every call the native library makes into the host, one line per call, for the JNI tests. */
public final class Recorder {
    private static final List<String> calls = new ArrayList<>();
    private static final List<Object> objects = new ArrayList<>();

    private Recorder() {}

    /** Loads the library the way a host does, from one of the application's classes. */
    public static void loadLibrary(String path) {
        System.load(path);
    }

    public static synchronized void record(String line) {
        calls.add(line);
    }

    public static synchronized void recordObject(Object object) {
        objects.add(object);
    }

    public static synchronized String[] takeCalls() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    public static synchronized Object[] takeObjects() {
        Object[] out = objects.toArray(new Object[0]);
        objects.clear();
        return out;
    }
}
