package com.quillon.nimbus.base;

import com.quillon.nimbus.testing.Recorder;

public final class Statistics {
    private Statistics() {}

    public static void onPageStart(String name) {
        Recorder.record("Statistics.onPageStart|" + name);
    }

    public static void onPageEnd(String name) {
        Recorder.record("Statistics.onPageEnd|" + name);
    }

    public static void onEvent(String name) {
        Recorder.record("Statistics.onEvent|" + name);
    }
}
