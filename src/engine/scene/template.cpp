/*
 * Builds hierarchies outside any scene, from JSON or from an existing object, and puts copies in
 * place. Both ways work in two passes: first the objects and components are made, then the
 * component fields are filled, so that a reference can reach any part of the finished structure.
 * Components do not wake meanwhile, because an object in no scene is never active. `Instantiate`
 * hands the completed copy to `Place`, which lets it wake under its parent or in the active scene.
 */
#include "engine/scene/template.h"

#include "engine/scene/scene.h"

namespace Engine {
namespace {

/// Makes the objects and components of a copy, with their fields still at the defaults.
Ref<SceneObject> CopyStructure(const SceneObject& original, Copies& copies) {
    Ref<SceneObject> copy = SceneObject::NewTemplate(original.Name());
    copy->SetActive(original.ActiveSelf());
    copy->SetLayer(original.Layer());
    copies[original.InstanceId()] = copy;
    for (const Ref<SceneComponent>& component : original.Components()) {
        // The first component is the transform, which the new object already has: for the same
        // type `AddComponent` returns that one, for a derived kind it swaps it, and the map gets
        // the right one either way.
        copies[component.InstanceId()] = copy->AddComponent(component->GetType());
    }
    for (const Ref<SceneObject>& child : original.Children()) {
        CopyStructure(*child, copies)->GetTransform()->SetParent(copy->GetTransform(), false);
    }
    return copy;
}

/// Gives the copy of `wanted`, which is the root or one of its components, together with the root that keeps it alive.
std::pair<Ref<SceneObject>, Ref<Object>> CopyHierarchy(const SceneObject& root, const Object& wanted) {
    Copies copies;
    const Ref<SceneObject> copy = CopyStructure(root, copies);
    for (const Ref<SceneComponent>& component : root.GetComponentsInChildren<SceneComponent>(true)) {
        const Object* from = component.Get();
        from->GetType().CopyFields(from, copies[component.InstanceId()].Get(), copies);
    }
    return {copy, copies[wanted.InstanceId()]};
}

/// Reads in two passes, so that a field may refer to an object further down in the text.
class TemplateReader {
public:
    explicit TemplateReader(const Resolver& assets)
        : context_{.asset = assets, .inner = [this](auto path, const Type& type) { return FindInner(path, type); }} {}

    Ref<SceneObject> Read(const Json& json) {
        root_ = Create(json, kDefaultLayer);
        try {
            Build(json, *root_);
            for (const auto& [component, fields] : pending_) ReadFields(*component, fields, context_);
        } catch (...) {
            // Fields read so far may already refer back into the tree, and such a cycle would
            // outlive the last `Ref` from outside.
            DestroyImmediate(root_);
            throw;
        }
        return root_;
    }

private:
    Ref<SceneObject> Create(const Json& json, int layer) const {
        if (const std::optional<Json> path = json.Find("template")) {
            const auto base = ReadAs<Ref<SceneObject>>(*path, {.asset = context_.asset, .inner = {}});
            if (!base) path->Fail("there is no such template");
            return CopyHierarchy(*base, *base).first;
        }
        Ref<SceneObject> object = SceneObject::NewTemplate("SceneObject");
        object->SetLayer(layer);
        return object;
    }

    void Build(const Json& json, SceneObject& object) {
        for (const auto& [key, value] : json.Members()) {
            if (key == "name") {
                object.SetName(value.AsString());
            } else if (key == "active") {
                object.SetActive(value.AsBool());
            } else if (key == "layer") {
                object.SetLayer(ReadLayer(value));
            } else if (key == "position" || key == "rotation" || key == "scale") {
                Object& transform = *object.GetTransform();
                // If the components list a special kind of transform, `AddComponent` later carries
                // the pose read here over to it.
                transform.GetType().ReadField(&transform, key, value, context_);
            } else if (key != "template" && key != "components" && key != "children") {
                value.Fail("a scene object has no such member");
            }
        }
        // Left until after the loop, so that members may come in any order: with "layer" written
        // after "children", new children without a template still start on that layer.
        if (const std::optional<Json> components = json.Find("components")) BuildComponents(*components, object);
        if (const std::optional<Json> children = json.Find("children")) BuildChildren(*children, object);
    }

    void BuildComponents(const Json& list, SceneObject& object) {
        // A copy, since `AddComponent` changes the object's own list, and added components must
        // not be matched by later entries.
        std::vector<Ref<SceneComponent>> inherited = object.Components();
        for (const Json& json : list.Elements()) {
            const Type& type = ReadType(json["type"]);
            // Only the exact type matches, and a match is used up: if the base has one Lock and
            // the list has two, the first entry changes the inherited Lock and the second adds
            // another.
            Ref<SceneComponent> component = Take(inherited, [&](const Object& o) { return &o.GetType() == &type; });
            try {
                if (!component) component = object.AddComponent(type);
            } catch (const Error& error) {
                json.Fail(error.what());
            }
            pending_.emplace_back(component, json);
        }
    }

    void BuildChildren(const Json& list, SceneObject& parent) {
        std::vector<Ref<SceneObject>> inherited = parent.Children();
        for (const Json& json : list.Elements()) {
            const std::optional<Json> name = json.Find("name");
            // An entry without a name matches nothing and is added as a new child.
            Ref<SceneObject> child =
                Take(inherited, [&](const Object& o) { return name && o.Name() == name->AsString(); });
            if (!child) {
                child = Create(json, parent.Layer());
                child->GetTransform()->SetParent(parent.GetTransform(), false);
            }
            Build(json, *child);
        }
    }

    /// Takes the first match out of the list.
    template <class T, class Matches>
    static Ref<T> Take(std::vector<Ref<T>>& objects, Matches matches) {
        for (Ref<T>& object : objects) {
            if (object && matches(*object)) return std::exchange(object, nullptr);
        }
        return nullptr;
    }

    static int ReadLayer(const Json& json) {
        // Names exist for only three layers; the others can be given by number, 0 to 31.
        if (json.IsNumber()) return static_cast<int>(json.AsInteger(0, kLayerCount - 1));
        const int layer = LayerFromName(json.AsString());
        if (layer < 0) json.Fail("there is no such layer");
        return layer;
    }

    /// "#Path" is the object there, or its first component of the field's type; "#Path:Kind" its first component of
    /// the named kind, for a field that holds a base class.
    Ref<Object> FindInner(std::string_view path, const Type& type) const {
        // For "Frame/Bolt:Latch" the colon is at 10, so the path is "Frame/Bolt" and the kind
        // "Latch". Without a colon, `substr` takes the whole text; an empty path means the root.
        const std::size_t colon = path.find(':');
        Ref<SceneObject> object = root_->FindChild(path.substr(0, colon));
        if (colon != std::string_view::npos) {
            const Type* kind = Type::Find(path.substr(colon + 1));
            Ref<SceneComponent> component = object && kind ? object->GetComponent(*kind) : nullptr;
            if (component && type.IsInstance(*component)) return component;
        } else {
            if (object && type.IsInstance(*object)) return object;
            if (Ref<SceneComponent> component = object ? object->GetComponent(type) : nullptr) return component;
        }
        throw FormatError("The template \"{}\" has no {} at \"#{}\".", root_->Name(), type.Name(), path);
    }

    LoadContext context_;
    Ref<SceneObject> root_;
    std::vector<std::pair<Ref<SceneComponent>, Json>> pending_;
};

void Place(const Ref<SceneObject>& copy, const Ref<Transform>& parent) {
    if (!parent) return Scene::Active()->Add(copy);
    // It enters the scene asleep, so that it wakes below its parent.
    const bool active = copy->ActiveSelf();
    copy->SetActive(false);
    // A parent in a template has no scene; the copy then joins the template and stays asleep.
    if (const Ref<Scene> scene = parent->Owner()->GetScene()) scene->Add(copy);
    copy->GetTransform()->SetParent(parent, false);
    copy->SetActive(active);
}

} // namespace

Ref<SceneObject> LoadTemplate(const Json& json, const Resolver& assets) {
    return TemplateReader(assets).Read(json);
}

Ref<Object> Detail::Instantiate(const Object& original, const Ref<Transform>& parent) {
    const auto* component = dynamic_cast<const SceneComponent*>(&original);
    if (const auto* root = component ? &*component->Owner() : dynamic_cast<const SceneObject*>(&original)) {
        // `object` is needed although only `copy` is returned: a component holds its owner by a
        // bare pointer, so until a scene or parent takes the root, nothing else keeps it alive.
        const auto [object, copy] = CopyHierarchy(*root, original);
        Place(object, parent);
        return copy;
    }
    Ref<Object> copy = original.GetType().Create();
    copy->SetName(original.Name());
    original.GetType().CopyFields(&original, copy.Get(), {});
    return copy;
}

Ref<SceneObject> Instantiate(const Ref<SceneObject>& original, Vector3 position, Quaternion rotation,
                             const Ref<Transform>& parent) {
    Ref<SceneObject> copy = CopyHierarchy(*original, *original).first;
    // `Place` keeps the local pose, so the world pose is first expressed relative to the parent.
    copy->GetTransform()->SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
    // The conjugate undoes the parent's turn: with the parent at 90 degrees and 120 wanted about
    // the same axis, the local turn is 30.
    copy->GetTransform()->SetLocalRotation(parent ? glm::conjugate(parent->Rotation()) * rotation : rotation);
    Place(copy, parent);
    return copy;
}

} // namespace Engine
