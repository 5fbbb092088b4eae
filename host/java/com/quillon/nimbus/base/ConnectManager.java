package com.quillon.nimbus.base;

public final class ConnectManager {
    private ConnectManager() {}

    public static native void natvieDispatchChange(boolean connected);
}
