// The record of every call the library makes into the Java stand-ins, and the answers a test has set for them.
package com.qel.support;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

public final class Recorder {
    private static final StackWalker WALKER = StackWalker.getInstance();
    private static final List<String> calls = new ArrayList<>();
    private static final List<Object[]> arguments = new ArrayList<>();
    private static final Map<String, Integer> intResults = new HashMap<>();
    private static final Map<String, String> stringResults = new HashMap<>();
    private static final Map<String, String> failures = new HashMap<>();

    private Recorder() {}

    // Called first by a stand-in method: notes its class, name and JNI descriptor, as the JVM resolved the call,
    // with the arguments. Answers the method's key ("com/qel/util/DeviceManager.getVersionCode"); throws when a
    // test asked the method to fail.
    public static String record(Object... args) {
        StackWalker.StackFrame caller = WALKER.walk(frames -> frames.skip(1).findFirst()).get();
        String key = caller.getClassName().replace('.', '/') + "." + caller.getMethodName();
        String failure;
        synchronized (Recorder.class) {
            calls.add(key + caller.getDescriptor());
            arguments.add(args.clone());
            failure = failures.get(key);
        }
        if (failure != null) {
            throw new IllegalStateException(failure);
        }
        return key;
    }

    public static synchronized int intResult(String key) {
        Integer value = intResults.get(key);
        return value == null ? 0 : value;
    }

    // Null unless a test set a text.
    public static synchronized String stringResult(String key) {
        return stringResults.get(key);
    }

    public static synchronized void setInt(String key, int value) {
        intResults.put(key, value);
    }

    public static synchronized void setString(String key, String value) {
        stringResults.put(key, value);
    }

    public static synchronized void failWith(String key, String message) {
        failures.put(key, message);
    }

    public static synchronized void clear() {
        calls.clear();
        arguments.clear();
        intResults.clear();
        stringResults.clear();
        failures.clear();
    }

    public static synchronized int count() {
        return calls.size();
    }

    // "com/qel/platform/PlatformManager.platformPay(IILjava/lang/String;Ljava/lang/String;)V"
    public static synchronized String call(int index) {
        return calls.get(index);
    }

    public static synchronized int argumentCount(int index) {
        return arguments.get(index).length;
    }

    // The argument as text (an int in decimal), or null for a null argument.
    public static synchronized String argument(int index, int position) {
        Object value = arguments.get(index)[position];
        return value == null ? null : value.toString();
    }

    // The arguments of a call on one line: texts quoted, a null as null, ints in decimal.
    public static synchronized String argumentLine(int index) {
        StringBuilder line = new StringBuilder();
        for (Object value : arguments.get(index)) {
            if (line.length() > 0) {
                line.append(", ");
            }
            line.append(value instanceof String ? "\"" + value + "\"" : String.valueOf(value));
        }
        return line.toString();
    }

    public static synchronized int[] codePoints(int index, int position) {
        return argument(index, position).codePoints().toArray();
    }
}
