// The child program of the payment kill test: a launch with its Java VM and the game's native methods bound,
// account 7 in the player's record and no server link, where the store's result arrives from a Java thread. It
// passes the kill point "paid" as soon as that callback has returned.
//
//   payment_child STORE_DIR
//
// Exits 0 after a frame has drained the result, 1 when the Java side did not start, 2 for bad arguments.
#include "AndroidStartup.h"
#include "Global.h"
#include "HeadlessDirector.h"
#include "JavaBridge.h"
#include "JavaVirtualMachine.h"
#include "KillPoint.h"
#include "PathResolver.h"
#include "PlatformRunLock.h"
#include "TQPath.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    // The store is set before the path service is made, so it makes no folders of its own elsewhere.
    PathResolver::shared().setRoot(PathResolver::Store, argv[1]);
    PathResolver::shared().setRoot(PathResolver::Download, argv[1]);
    TQPath::getSingleton();
    if (!AndroidStartup::start(JavaVirtualMachine::start(QEL_PLATFORM_JAR, {"-Xcheck:jni"})))
        return 1;
    HeadlessDirector director;
    PlatformRunLock::getSingleton()->init();
    Global::getSingleton()->m_userInfo.idAccount = 7;
    director.runScene(); // the frame publishes the record and the store
    JavaBridge::callStaticVoidMethod("com/qel/platform/PlatformManager", "onPaymentOnThread",
        "(ILjava/lang/String;Ljava/lang/String;)V", 5, "order-9", "receipt");
    KillPoint::reached("paid");
    director.step();
    return 0;
}
