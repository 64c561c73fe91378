// Stands in for the game's platform class, which fronts the store: the library calls its static methods, and it
// calls the library's native callbacks, on threads of its own.
package com.qel.platform;

import com.qel.support.NativeThreads;
import com.qel.support.Recorder;

import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.util.concurrent.atomic.AtomicReference;

public final class PlatformManager {
    private PlatformManager() {}

    public static String getChannel() {
        return Recorder.stringResult(Recorder.record());
    }

    // The store answers with the login set as the method's text answer, "USER:PASSWORD" (the user name ends at
    // the first colon), from a thread of its own; it gives no answer while none is set.
    public static void platformLogin(String text) {
        String login = Recorder.stringResult(Recorder.record(text));
        int colon = login == null ? -1 : login.indexOf(':');
        if (colon < 0) {
            return;
        }
        String user = login.substring(0, colon);
        String password = login.substring(colon + 1);
        NativeThreads.start("store-login", () -> onLoginGame(user, password));
    }

    public static void enterPlatform() {
        Recorder.record();
    }

    public static void platformUpDate() {
        Recorder.record();
    }

    // The store completes every purchase and reports it from a thread of its own.
    public static void platformPay(int number, int second, String first, String last) {
        Recorder.record(number, second, first, last);
        NativeThreads.start("store-payment", () -> onPayment(number, first, last));
    }

    public static void platformAnalytics(String event, String a, String b) {
        Recorder.record(event, a, b);
    }

    public static void logoutPlatform() {
        Recorder.record();
    }

    public static void createRole() {
        Recorder.record();
    }

    public static void levelUp() {
        Recorder.record();
    }

    public static void enterGame() {
        Recorder.record();
    }

    public static void exitGame() {
        Recorder.record();
    }

    // The library's callbacks.
    public static native void onLoginGame(String user, String password);
    public static native void onPayment(int number, String first, String second);
    public static native void backLogin();
    public static native int getServerId();
    public static native int getAccountId();
    public static native String getName();
    public static native String getGmUrl();
    public static native String getServerName();
    public static native String getServerTitle();
    public static native int getLevel();
    public static native int getVipLevel();
    public static native int getPointMoney();
    public static native int getCreateTime();
    public static native int getPower();
    public static native String getFamily();
    public static native int getSex();
    public static native int getFamilyId();
    public static native int getFamilyPos();

    // The callbacks as the store calls them: each on a thread of its own, waiting until it returns.
    public static void onLoginGameOnThread(String user, String password) {
        NativeThreads.runAndWait(() -> onLoginGame(user, password));
    }

    public static void onPaymentOnThread(int number, String first, String second) {
        NativeThreads.runAndWait(() -> onPayment(number, first, second));
    }

    public static void backLoginOnThread() {
        NativeThreads.runAndWait(PlatformManager::backLogin);
    }

    // One of the getters ("getAccountId") on a thread of its own; its answer as text (null for a null string).
    public static String getterOnThread(String name) throws NoSuchMethodException {
        Method getter = PlatformManager.class.getMethod(name);
        AtomicReference<Object> answer = new AtomicReference<>();
        NativeThreads.runAndWait(() -> {
            try {
                answer.set(getter.invoke(null));
            } catch (IllegalAccessException | InvocationTargetException e) {
                throw new IllegalStateException(e);
            }
        });
        Object value = answer.get();
        return value == null ? null : value.toString();
    }
}
