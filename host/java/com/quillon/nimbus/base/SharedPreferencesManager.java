package com.quillon.nimbus.base;

public final class SharedPreferencesManager {
    private SharedPreferencesManager() {}

    public static native void nativeDipatchChange(String key);
}
