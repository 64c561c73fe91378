// The JNI entry points of the library.
#include "NativeEntry.h"

#include "Director.h"
#include "GLView.h"
#include "GameApplication.h"
#include "JavaBridge.h"
#include "SoftwareRenderer.h"
#include "TextureCache.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved)
{
    (void)reserved;
    JavaBridge::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_qel_engine_EngineActivity_nativeSetContext(JNIEnv* env, jclass activity,
    jobject context)
{
    (void)activity;
    JavaBridge::setClassLoaderFrom(env, context);
}

JNIEXPORT void JNICALL Java_com_qel_engine_EngineRenderer_nativeInit(JNIEnv* env, jclass renderer, jint width,
    jint height)
{
    (void)env;
    (void)renderer;
    Director* director = Director::sharedDirector();
    if (director->getOpenGLView()) {
        TextureCache::sharedTextureCache()->reloadAllTextures();
        director->setGLDefaultValues();
        return;
    }
    GLView* view = GLView::sharedOpenGLView();
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    // The surface the frames are drawn into, of the window's size.
    SoftwareRenderer::shared()->setFrameSize(width, height);
    SoftwareRenderer::shared()->attachToDirector();
    director->setOpenGLView(view);
    // Made once and never deleted: the engine runs it for the rest of the process.
    (new GameApplication())->run();
}
}
