// Calls into the library from Java threads of its own, as the Android side does.
package com.qel.support;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicReference;

public final class NativeThreads {
    private NativeThreads() {}

    // A native entry that a test binds (RegisterNatives) to whatever it wants called from Java threads.
    public static native void indexedCall(int thread, int call);

    // Starts the threads together; thread t calls indexedCall(t, 0) up to indexedCall(t, calls - 1) in order.
    // Waits for all and answers how many of them ended with an exception.
    public static int runIndexed(int threads, int calls) throws InterruptedException {
        CountDownLatch start = new CountDownLatch(1);
        AtomicInteger failed = new AtomicInteger();
        List<Thread> started = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            final int thread = t;
            Thread worker = new Thread(() -> {
                try {
                    start.await();
                    for (int call = 0; call < calls; call++) {
                        indexedCall(thread, call);
                    }
                } catch (Throwable e) {
                    failed.incrementAndGet();
                }
            }, "native-caller-" + t);
            worker.start();
            started.add(worker);
        }
        start.countDown();
        for (Thread worker : started) {
            worker.join();
        }
        return failed.get();
    }

    // Runs the task on a new daemon thread of that name and returns at once, as the store answers a request.
    public static void start(String name, Runnable task) {
        Thread worker = new Thread(task, name);
        worker.setDaemon(true);
        worker.start();
    }

    // Runs the task on a new thread and waits for it; what it throws is thrown here.
    public static void runAndWait(Runnable task) {
        AtomicReference<Throwable> thrown = new AtomicReference<>();
        Thread worker = new Thread(() -> {
            try {
                task.run();
            } catch (Throwable e) {
                thrown.set(e);
            }
        }, "android-caller");
        worker.start();
        try {
            worker.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IllegalStateException(e);
        }
        if (thrown.get() != null) {
            throw new IllegalStateException(thrown.get());
        }
    }
}
