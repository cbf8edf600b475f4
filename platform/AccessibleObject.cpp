#include "platform/AccessibleObject.h"

#include <string>

#include "platform/SystemLibrary.h"

namespace {

using FromWindowCall = decltype(&AccessibleObjectFromWindow);
using AllocStringCall = decltype(&SysAllocStringLen);
using VariantClearCall = decltype(&VariantClear);

// Clears what an answer's out pointer points at; false when there is none (E_POINTER).
template <class T> bool Cleared(T** out) {
    if (out)
        *out = nullptr;
    return out != nullptr;
}
bool Cleared(long* out) {
    if (out)
        *out = 0;
    return out != nullptr;
}
bool Cleared(VARIANT* out) {
    if (out)
        out->vt = VT_EMPTY;
    return out != nullptr;
}

// A text as a BSTR of the caller's; none (S_FALSE) for an empty one.
HRESULT TextResult(const std::wstring& text, BSTR* out) {
    if (!Cleared(out))
        return E_POINTER;
    if (text.empty())
        return S_FALSE;
    auto alloc = OleAut32Library().Function<AllocStringCall>("SysAllocStringLen");
    if (!alloc)
        return E_OUTOFMEMORY;
    *out = alloc(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT EmptyTextResult(BSTR* out) {
    return TextResult(std::wstring(), out);
}

void SetId(VARIANT* out, long id) {
    out->vt = VT_I4;
    out->lVal = id;
}

HRESULT SetEmpty(VARIANT* out) {
    out->vt = VT_EMPTY;
    return S_FALSE;
}

// One reference on the system's object of a window.
IAccessible* SystemObject(HWND window, LONG objectId) {
    auto fromWindow = OleaccLibrary().Function<FromWindowCall>("AccessibleObjectFromWindow");
    IAccessible* object = nullptr;
    if (!fromWindow || FAILED(fromWindow(window, static_cast<DWORD>(objectId),
                                         __uuidof(IAccessible), reinterpret_cast<void**>(&object))))
        return nullptr;
    return object;
}

// The system's object of a child window: its window object, or, where window objects answer
// nothing (Wine's), its client object, which carries the window's name, role and place.
IAccessible* ChildWindowObject(HWND child) {
    if (IAccessible* window = SystemObject(child, OBJID_WINDOW)) {
        VARIANT self;
        SetId(&self, CHILDID_SELF);
        VARIANT role;
        role.vt = VT_EMPTY;
        const HRESULT answered = window->get_accRole(self, &role);
        if (auto clear = OleAut32Library().Function<VariantClearCall>("VariantClear"))
            clear(&role);
        if (answered == S_OK)
            return window;
        window->Release();
    }
    return SystemObject(child, OBJID_CLIENT);
}

std::vector<HWND> ChildWindows(HWND parent) {
    std::vector<HWND> windows;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        windows.push_back(c);
    return windows;
}

bool Contains(const TRect& r, POINT p) {
    return p.x >= r.Left && p.x < r.Right && p.y >= r.Top && p.y < r.Bottom;
}

// What one object sees at the time of a question: itself and its children (the client area's
// object also the child windows, after its elements).
struct View {
    AccessibleElement self;
    std::vector<HWND> windows;
    int Count() const { return static_cast<int>(self.Children.size() + windows.size()); }
};

// What a child id names within a view.
struct Target {
    enum Kind { Self, Element, Window } kind = Self;
    const AccessibleElement* element = nullptr;
    int position = -1; // among the view's children; -1 for itself and nested elements
    HWND window = nullptr;
};

class Object final : public IAccessible {
public:
    Object(std::shared_ptr<AccessibleSource> source, std::vector<int> path)
        : source_(std::move(source)), path_(std::move(path)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out)
            return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) ||
            riid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&refs_);
        if (left == 0)
            delete this;
        return left;
    }

    // IDispatch: no type information; tools use the IAccessible calls.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!Cleared(parent))
            return E_POINTER;
        if (!source_->Attached())
            return RPC_E_DISCONNECTED;
        if (path_.empty()) {
            *parent = SystemObject(source_->Window(), OBJID_WINDOW);
            return *parent ? S_OK : S_FALSE;
        }
        std::vector<int> up(path_.begin(), path_.end() - 1);
        *parent = NewAccessibleObject(source_, std::move(up));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        View view;
        const HRESULT hr = LookFor(count, view);
        if (SUCCEEDED(hr))
            *count = view.Count();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        View view;
        Target t;
        HRESULT hr = ResolveFor(out, view, child, t);
        if (FAILED(hr))
            return hr;
        if (t.kind == Target::Self)
            return E_INVALIDARG;
        if (t.position < 0)
            return S_FALSE; // within an element: simple
        VARIANT v;
        hr = ChildVariant(view, t.position, &v);
        if (hr == S_OK && v.vt == VT_DISPATCH) {
            *out = v.pdispVal;
            return S_OK;
        }
        return S_FALSE; // a simple element: its parent answers for it
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* out) override {
        return TextOf(child, &AccessibleElement::Name, out);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* out) override {
        return TextOf(child, &AccessibleElement::Value, out);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override {
        return TextOf(child, &AccessibleElement::Description, out);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* out) override {
        return NumberOf(child, out, [](const AccessibleElement& e) { return e.Role; });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* out) override {
        return NumberOf(child, out, [](const AccessibleElement& e) {
            return e.State | (e.Visible ? 0 : STATE_SYSTEM_INVISIBLE);
        });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* out) override {
        return EmptyTextResult(out);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (topic)
            *topic = 0;
        return EmptyTextResult(file);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* out) override {
        return EmptyTextResult(out);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* out) override {
        View view;
        const HRESULT hr = LookFor(out, view);
        if (FAILED(hr))
            return hr;
        const HWND focus = GetFocus();
        if (!path_.empty() || !focus)
            return S_FALSE;
        if (focus == source_->Window()) {
            SetId(out, CHILDID_SELF);
            return S_OK;
        }
        for (size_t i = 0; i < view.windows.size(); ++i)
            if (focus == view.windows[i] || IsChild(view.windows[i], focus))
                return ChildVariant(view, static_cast<int>(view.self.Children.size() + i), out);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* out) override {
        return Cleared(out) ? S_FALSE : E_POINTER;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT, BSTR* out) override {
        return EmptyTextResult(out);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h,
                                          VARIANT child) override {
        if (!x || !y || !w || !h)
            return E_POINTER;
        *x = *y = *w = *h = 0;
        View view;
        Target t;
        const HRESULT hr = Resolve(view, child, t);
        if (FAILED(hr))
            return hr;
        RECT r{};
        if (t.kind == Target::Window) {
            GetWindowRect(t.window, &r);
        } else {
            r = t.kind == Target::Self ? view.self.Bounds : t.element->Bounds;
            MapWindowPoints(source_->Window(), nullptr, reinterpret_cast<POINT*>(&r), 2);
        }
        *x = r.left;
        *y = r.top;
        *w = r.right - r.left;
        *h = r.bottom - r.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* out) override {
        View view;
        Target t;
        const HRESULT hr = ResolveFor(out, view, start, t);
        if (FAILED(hr))
            return hr;
        int to = -1;
        if (t.kind == Target::Self && direction == NAVDIR_FIRSTCHILD)
            to = 0;
        else if (t.kind == Target::Self && direction == NAVDIR_LASTCHILD)
            to = view.Count() - 1;
        else if (t.position >= 0 && direction == NAVDIR_NEXT)
            to = t.position + 1;
        else if (t.position >= 0 && direction == NAVDIR_PREVIOUS)
            to = t.position - 1;
        if (to < 0 || to >= view.Count())
            return S_FALSE;
        return ChildVariant(view, to, out);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* out) override {
        View view;
        const HRESULT hr = LookFor(out, view);
        if (FAILED(hr))
            return hr;
        const POINT screen{x, y};
        POINT p = screen;
        ScreenToClient(source_->Window(), &p);
        if (!Contains(view.self.Bounds, p))
            return S_FALSE;
        // The child windows lie above every element.
        const int elements = static_cast<int>(view.self.Children.size());
        for (size_t i = 0; i < view.windows.size(); ++i) {
            RECT r;
            if (IsWindowVisible(view.windows[i]) && GetWindowRect(view.windows[i], &r) &&
                PtInRect(&r, screen))
                return ChildVariant(view, elements + static_cast<int>(i), out);
        }
        for (int i = elements - 1; i >= 0; --i) {
            const AccessibleElement& e = view.self.Children[i];
            if (e.Visible && Contains(e.Bounds, p))
                return ChildVariant(view, i, out);
        }
        SetId(out, CHILDID_SELF);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~Object() = default;

    // The view now: RPC_E_DISCONNECTED once the window's content is gone, E_FAIL when this
    // object's element is no longer there.
    HRESULT Look(View& view) const {
        if (!source_->Attached())
            return RPC_E_DISCONNECTED;
        const HWND window = source_->Window();
        std::vector<AccessibleElement> elements = source_->Elements();
        if (path_.empty()) {
            view.self.Role = ROLE_SYSTEM_CLIENT;
            wchar_t title[256] = L"";
            GetWindowTextW(window, title, 256);
            view.self.Name = title;
            RECT client{};
            GetClientRect(window, &client);
            view.self.Bounds = client;
            view.self.Visible = IsWindowVisible(window) != FALSE;
            view.self.State = GetFocus() == window ? STATE_SYSTEM_FOCUSED : 0;
            view.self.Children = std::move(elements);
            view.windows = ChildWindows(window);
            return S_OK;
        }
        AccessibleElement* e = nullptr;
        std::vector<AccessibleElement>* level = &elements;
        for (int index : path_) {
            if (index < 0 || index >= static_cast<int>(level->size()))
                return E_FAIL;
            e = &(*level)[index];
            level = &e->Children;
        }
        view.self = std::move(*e);
        return S_OK;
    }

    // The start of a question: E_POINTER without a place for the answer, which is cleared
    // otherwise, then the view now (and what child names in it).
    template <class Out> HRESULT LookFor(Out* out, View& view) const {
        return Cleared(out) ? Look(view) : E_POINTER;
    }
    template <class Out>
    HRESULT ResolveFor(Out* out, View& view, const VARIANT& child, Target& t) const {
        return Cleared(out) ? Resolve(view, child, t) : E_POINTER;
    }

    // The view now and what child names in it.
    HRESULT Resolve(View& view, const VARIANT& child, Target& t) const {
        const HRESULT hr = Look(view);
        if (FAILED(hr))
            return hr;
        if (child.vt != VT_I4)
            return E_INVALIDARG;
        const long id = child.lVal;
        const auto& children = view.self.Children;
        const long elements = static_cast<long>(children.size());
        if (id == CHILDID_SELF) {
            t.kind = Target::Self;
            t.element = &view.self;
        } else if (id >= 1 && id <= elements) {
            t.kind = Target::Element;
            t.element = &children[id - 1];
            t.position = static_cast<int>(id - 1);
        } else if (id > elements && id <= view.Count()) {
            t.kind = Target::Window;
            t.window = view.windows[id - elements - 1];
            t.position = static_cast<int>(id - 1);
        } else if (path_.empty() && id >= 0x10000) {
            // An element within an element, named so by events (AccessibleChildId).
            const long outer = id / 0x10000 - 1;
            const long inner = id % 0x10000 - 1;
            if (outer >= elements || inner < 0 ||
                inner >= static_cast<long>(children[outer].Children.size()))
                return E_INVALIDARG;
            t.kind = Target::Element;
            t.element = &children[outer].Children[inner];
        } else {
            return E_INVALIDARG;
        }
        return S_OK;
    }

    // An element itself (not a child window, whose own object answers for it), for a question
    // whose answer goes to out.
    template <class Out>
    HRESULT ElementFor(Out* out, View& view, const VARIANT& child,
                       const AccessibleElement*& e) const {
        Target t;
        const HRESULT hr = ResolveFor(out, view, child, t);
        if (FAILED(hr))
            return hr;
        if (t.kind == Target::Window)
            return E_INVALIDARG;
        e = t.element;
        return S_OK;
    }

    HRESULT TextOf(const VARIANT& child, std::wstring AccessibleElement::*field, BSTR* out) const {
        View view;
        const AccessibleElement* e = nullptr;
        const HRESULT hr = ElementFor(out, view, child, e);
        return FAILED(hr) ? hr : TextResult(e->*field, out);
    }

    template <class Read> HRESULT NumberOf(const VARIANT& child, VARIANT* out, Read read) const {
        View view;
        const AccessibleElement* e = nullptr;
        const HRESULT hr = ElementFor(out, view, child, e);
        if (SUCCEEDED(hr))
            SetId(out, read(*e));
        return hr;
    }

    // The child at position: an object of its own for an element with elements and for a
    // child window, otherwise its child id.
    HRESULT ChildVariant(const View& view, int position, VARIANT* out) const {
        const int elements = static_cast<int>(view.self.Children.size());
        if (position < elements && view.self.Children[position].Children.empty()) {
            SetId(out, position + 1);
            return S_OK;
        }
        IDispatch* object = nullptr;
        if (position < elements) {
            std::vector<int> down = path_;
            down.push_back(position);
            object = NewAccessibleObject(source_, std::move(down));
        } else {
            object = ChildWindowObject(view.windows[position - elements]);
        }
        if (!object)
            return SetEmpty(out);
        out->vt = VT_DISPATCH;
        out->pdispVal = object;
        return S_OK;
    }

    LONG refs_ = 1;
    std::shared_ptr<AccessibleSource> source_;
    std::vector<int> path_;
};

} // namespace

IAccessible* NewAccessibleObject(std::shared_ptr<AccessibleSource> Source, std::vector<int> Path) {
    return new Object(std::move(Source), std::move(Path));
}
