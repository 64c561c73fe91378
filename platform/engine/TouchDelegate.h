// What the TouchDispatcher calls. Targeted delegates get one touch at a time and claim it in began; standard
// delegates share one mutable set of touches. Every callback does nothing unless overridden.
#pragma once

class EngineObject;
class Touch;
class TouchEvent;
class TouchSet;

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;

    // The object that carries the delegate; the dispatcher retains it while the delegate is registered.
    virtual EngineObject* touchDelegateOwner() = 0;

    // Targeted: answering true claims the touch, so its later phases come here.
    virtual bool ccTouchBegan(Touch*, TouchEvent*) { return false; }
    virtual void ccTouchMoved(Touch*, TouchEvent*) {}
    virtual void ccTouchEnded(Touch*, TouchEvent*) {}
    virtual void ccTouchCancelled(Touch*, TouchEvent*) {}

    // Standard: the set is shared with the delegates served later; removing a touch hides it from them.
    virtual void ccTouchesBegan(TouchSet*, TouchEvent*) {}
    virtual void ccTouchesMoved(TouchSet*, TouchEvent*) {}
    virtual void ccTouchesEnded(TouchSet*, TouchEvent*) {}
    virtual void ccTouchesCancelled(TouchSet*, TouchEvent*) {}
};
