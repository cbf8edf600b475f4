// Objects, persistence, ownership and method references.
#pragma once
#include "platform/Types.h"
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    // The name of the object's most derived class, e.g. L"TFont".
    std::wstring ClassName() const;
};

// A method reference: an object and one of its member functions. Empty until assigned.
template <class Sig> class TMethod;

template <class... Args> class TMethod<void(Args...)> {
public:
    TMethod() = default;
    TMethod(std::nullptr_t) {}
    // M is the class that declares the method: C itself or one of its bases.
    template <class C, class M>
    TMethod(C* object, void (M::*method)(Args...)) : object_(static_cast<M*>(object)) {
        static_assert(std::is_base_of<M, C>::value, "the method is not one of the object's");
        static_assert(sizeof(method) <= sizeof(method_), "member pointer too large");
        std::memcpy(method_, &method, sizeof(method));
        call_ = &Call<M>;
    }

    explicit operator bool() const { return call_ != nullptr; }
    void operator()(Args... args) const {
        if (call_)
            call_(object_, method_, args...);
    }
    void* Object() const { return object_; }

    bool operator==(const TMethod& o) const {
        return object_ == o.object_ && call_ == o.call_ &&
               std::memcmp(method_, o.method_, sizeof(method_)) == 0;
    }
    bool operator!=(const TMethod& o) const { return !(*this == o); }

private:
    struct Probe {
        virtual void F();
    };
    using Invoker = void (*)(void*, const unsigned char*, Args...);

    template <class C> static void Call(void* object, const unsigned char* m, Args... args) {
        void (C::*method)(Args...);
        std::memcpy(&method, m, sizeof(method));
        (static_cast<C*>(object)->*method)(args...);
    }

    void* object_ = nullptr;
    Invoker call_ = nullptr;
    alignas(void*) unsigned char method_[sizeof(void(Probe::*)())] = {};
};

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

using TNotifyEvent = TMethod<void(TObject* Sender)>;
using TMouseEvent =
    TMethod<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TMethod<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = TMethod<void(TObject* Sender, unsigned short& Key, TShiftState Shift)>;
using TKeyPressEvent = TMethod<void(TObject* Sender, wchar_t& Key)>;

// Copyable through Assign: the destination asks the source to copy itself (AssignTo).
// A pair that neither side supports, or a null source, raises EInvalidCast.
class TPersistent : public TObject {
public:
    virtual void Assign(TPersistent* Source);

protected:
    virtual void AssignTo(TPersistent* Dest);
    [[noreturn]] void AssignError(TPersistent* Source);
};

// Forms are built in code: there is no loading from a stream and no design time.
enum TComponentStateItem { csDestroying };
using TComponentState = TSet<TComponentStateItem>;

// An owner deletes the components it owns (last first); a component deleted first leaves
// its owner's list.
class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int Index) const { return components_.at(Index); }
    TComponentState ComponentState() const { return state_; }

    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    // Deletes every owned component now (descendants call it before their own teardown).
    void DestroyComponents();
    // Marks the component as being destroyed (csDestroying), owned ones included.
    void Destroying();

private:
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    TComponentState state_;
};
