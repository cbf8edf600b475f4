/*
 * Implements run-time class names, copying between objects by double dispatch, and the ownership
 * tree of components. Assign asks the source to copy itself, and the default AssignTo ends in an
 * exception naming both classes. Each component is in the list of at most one owner, and
 * insertion, removal and destruction keep that list and owner_ in step.
 */
#include "platform/Classes.h"
#include "platform/SysUtils.h"
#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

std::wstring TObject::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    std::string s = (status == 0 && name) ? name.get() : mangled;
    return std::wstring(s.begin(), s.end());
}

void TPersistent::Assign(TPersistent* Source) {
    // AssignError throws, so the null source is not dereferenced below.
    if (Source == nullptr)
        AssignError(nullptr);
    Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest) {
    Dest->AssignError(this);
}

void TPersistent::AssignError(TPersistent* Source) {
    std::wstring from = Source ? Source->ClassName() : std::wstring(L"nil");
    throw EInvalidCast(L"Cannot assign a " + from + L" to a " + ClassName());
}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Marks the whole subtree first, so owned components see csDestroying while their siblings are
    // being deleted.
    Destroying();
    DestroyComponents();
    if (owner_)
        owner_->RemoveComponent(this);
}

void TComponent::InsertComponent(TComponent* AComponent) {
    // Inserting again under the same owner moves the component to the end, making it the first to
    // be deleted.
    if (AComponent->owner_)
        AComponent->owner_->RemoveComponent(AComponent);
    components_.push_back(AComponent);
    AComponent->owner_ = this;
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    auto it = std::find(components_.begin(), components_.end(), AComponent);
    if (it == components_.end())
        return;
    components_.erase(it);
    AComponent->owner_ = nullptr;
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* last = components_.back();
        // Detached before the delete, so its destructor finds no owner and leaves this list alone.
        RemoveComponent(last);
        // Derived destructors run before ~TComponent, so the mark has to be set here for them to
        // see it.
        last->Destroying();
        delete last;
    }
}

void TComponent::Destroying() {
    if (state_.Contains(csDestroying))
        return;
    state_ << csDestroying;
    for (TComponent* c : components_)
        c->Destroying();
}
