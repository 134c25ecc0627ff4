/*
 * Presents each root key as a hive of layered trees. Reads look through a hive's Read layers in
 * order, and the first layer holding a value wins. Writes go only to FStored, which is kept in
 * step with the settings file when one is attached. Each public operation creates a TOperation,
 * which holds FLock, calls Refresh before looking at FStored, and makes changes through Update.
 * Problems met under the lock are queued and reach the handler only after the lock is released.
 */
#include "platform/os/RegistryStore.h"

#include <algorithm>
#include <iostream>
#include <set>

#include "platform/core/Text.h"
#include "platform/os/linux/RegistryFile.h"

// One hive as the store presents it: trees read in order (the first that
// has a value wins) and the tree that takes writes, each with the path at
// which the hive's root sits in it.
struct TRegistryStore::THive {
  struct TLayer {
    // Tree is not owned: it points at a tree member of the store. Prefix is where the hive's root
    // sits inside it, for example Software\Classes for the classes root.
    TRegKey* Tree;
    std::string Prefix;
    // Marks the session tree. A program write or delete removes the session's copy of the value,
    // so it no longer hides the stored one.
    bool Session = false;
  };
  HKEY Root = 0;
  std::vector<TLayer> Read;
  // Empty for read-only hives. For these, write rights and changes are answered with access
  // denied.
  std::optional<TLayer> Write;
  // The 32-bit view sends Software\... to Software\WOW6432Node\....
  bool RedirectSoftware = false;
};

namespace {

// Any of these rights in the requested access needs a writable hive. An open for reading needs
// none.
constexpr uint32_t WriteRights =
    KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | KEY_DELETE | KEY_WRITE_DAC | KEY_WRITE_OWNER;

// Joins prefix and path with a backslash, and either side may be empty: ('A', 'B') gives 'A\B',
// and ('', 'B') gives 'B'.
std::string Under(const std::string& Prefix, std::string_view Path) {
  if (Prefix.empty()) return std::string(Path);
  if (Path.empty()) return Prefix;
  return Prefix + '\\' + std::string(Path);
}

// Copies every value and subkey of From into Into, From's values winning.
void MergeInto(TRegKey& Into, const TRegKey& From) {
  // Recursive. A value already in Into is overwritten, and a subkey already there has From's
  // contents merged into it.
  for (const auto& name : From.ValueNames()) Into.SetValue(name, *From.Value(name));
  for (const auto& name : From.SubKeyNames()) MergeInto(Into.AddSubKey(name), *From.SubKey(name));
}

// How many levels of keys lie below Key (0 when it has no subkeys).
size_t TreeDepth(const TRegKey& Key) {
  size_t depth = 0;
  // A key with one child that itself has one child gives 2.
  for (const auto& name : Key.SubKeyNames()) depth = std::max(depth, 1 + TreeDepth(*Key.SubKey(name)));
  return depth;
}

bool InsideOrSame(std::string_view Inner, std::string_view Outer) {
  // Compares segment by segment with SameText: 'Software\A\B' lies inside 'software\a', but
  // 'Software\AB' does not.
  const auto inner = SplitKeyPath(Inner), outer = SplitKeyPath(Outer);
  if (inner.size() < outer.size()) return false;
  for (size_t i = 0; i < outer.size(); ++i)
    if (!SameText(inner[i], outer[i])) return false;
  return true;
}

}  // namespace

TRegistryStore::TRegistryStore(TRegistrySystemInfo System) : FSystem(std::move(System)) {
  // .DEFAULT and the user's key exist as empty subkeys so that HKEY_USERS lists them. Resolve
  // sends paths under the user's key to the current user's hive.
  FUsersRoot.AddSubKey(".DEFAULT");
  FUsersRoot.AddSubKey(FSystem.UserKeyName);
  using L = THive::TLayer;
  auto add = [&](HKEY Root, std::vector<L> Read, std::optional<L> Write, bool Redirect) {
    auto hive = std::make_unique<THive>();
    hive->Root = Root;
    hive->Read = std::move(Read);
    hive->Write = std::move(Write);
    hive->RedirectSoftware = Redirect;
    FHives.push_back(std::move(hive));
  };
  // For the current user, session values shadow stored ones, and writes go only to FStored.
  add(HKEY_CURRENT_USER, {L{&FSystem.UserSession, "", true}, L{&FStored, ""}}, L{&FStored, ""}, false);
  // The machine tree is read-only. Its Software paths are redirected for the 32-bit view.
  add(HKEY_LOCAL_MACHINE, {L{&FSystem.Machine, ""}}, std::nullopt, true);
  const std::string classes = "Software\\Classes";
  add(HKEY_CLASSES_ROOT,
      {L{&FSystem.UserSession, classes, true}, L{&FStored, classes}, L{&FSystem.Machine, classes}},
      L{&FStored, classes}, false);
  add(HKEY_USERS, {L{&FUsersRoot, ""}}, std::nullopt, false);
  // HKEY_CURRENT_CONFIG reads from an empty tree.
  add(HKEY_CURRENT_CONFIG, {L{&FEmpty, ""}}, std::nullopt, false);
  // The default handler prints each problem to standard error, and SetProblemHandler replaces it.
  FProblemHandler = [](const std::string& Problem) { std::cerr << "settings: " << Problem << '\n'; };
}

TRegistryStore::~TRegistryStore() = default;

std::shared_ptr<TRegistryStore> TRegistryStore::InMemory(TRegistrySystemInfo System) {
  return std::shared_ptr<TRegistryStore>(new TRegistryStore(std::move(System)));
}

std::shared_ptr<TRegistryStore> TRegistryStore::OverFile(const std::string& Path, TRegistrySystemInfo System) {
  auto store = std::shared_ptr<TRegistryStore>(new TRegistryStore(std::move(System)));
  // The file object is attached after construction. InMemory stores have none, so Refresh and
  // Update work on FStored alone.
  store->FFile = std::make_unique<TRegistryFile>(Path);
  return store;
}

std::string TRegistryStore::FilePath() const { return FFile ? FFile->Path() : std::string(); }

void TRegistryStore::SetProblemHandler(std::function<void(const std::string&)> Handler) {
  std::lock_guard lock(FLock);
  FProblemHandler = std::move(Handler);
}

// Called with the lock held. Problems are only queued here; TOperation's destructor delivers them.
void TRegistryStore::Report(const std::string& Problem) { FPending.push_back(Problem); }

// Holds the store's lock for one operation and reports the problems it met
// once the lock is released, so that a handler may use the store itself.
class TRegistryStore::TOperation {
 public:
  explicit TOperation(TRegistryStore& Store) : FStore(Store), FLock(Store.FLock) {}
  ~TOperation() {
    if (FStore.FPending.empty()) return;
    // The queue and the handler are taken while the lock is still held. Operations the handler
    // runs then queue and report their own problems separately.
    auto problems = std::move(FStore.FPending);
    FStore.FPending.clear();
    auto handler = FStore.FProblemHandler;
    FLock.unlock();
    if (handler)
      for (const auto& p : problems) handler(p);
  }

 private:
  TRegistryStore& FStore;
  std::unique_lock<std::mutex> FLock;
};

void TRegistryStore::Refresh() {
  // With a file attached, FStored is brought up to date from it, and file problems are queued
  // through Report.
  if (FFile) FFile->Refresh(FStored, [this](const std::string& P) { Report(P); });
}

uint32_t TRegistryStore::Update(const std::function<uint32_t(TRegKey&)>& Change) {
  // With a file, Change is handed to the file object together with FStored. Without one it runs on
  // FStored directly. Either way its code is the result.
  if (FFile) return FFile->Update(FStored, Change, [this](const std::string& P) { Report(P); });
  return Change(FStored);
}

bool TRegistryStore::Resolve(HKEY Root, std::string_view Path, uint32_t Access, THive*& Hive, std::string& Resolved) {
  // Asking for both views at once is rejected.
  if ((Access & KEY_WOW64_32KEY) && (Access & KEY_WOW64_64KEY)) return false;
  auto segments = SplitKeyPath(Path);
  // The user's own key under HKEY_USERS is the current user's hive.
  if (Root == HKEY_USERS && !segments.empty() && SameText(segments.front(), FSystem.UserKeyName)) {
    Root = HKEY_CURRENT_USER;
    segments.erase(segments.begin());
  }
  Hive = nullptr;
  for (auto& h : FHives)
    if (h->Root == Root) Hive = h.get();
  if (!Hive) return false;
  // With KEY_WOW64_32KEY on the machine hive, 'Software\X' becomes 'Software\WOW6432Node\X'. Paths
  // that already name WOW6432Node, and paths outside Software, are kept.
  if (Hive->RedirectSoftware && (Access & KEY_WOW64_32KEY) && !segments.empty() &&
      SameText(segments.front(), "Software") && (segments.size() < 2 || !SameText(segments[1], "WOW6432Node")))
    segments.insert(segments.begin() + 1, "WOW6432Node");
  Resolved = JoinKeyPath(segments);
  return true;
}

TRegistryStore::THive* TRegistryStore::HiveOf(const TRegKeyRef& Key) {
  // A key carries the root it was resolved to, so a key opened under the user's name in HKEY_USERS
  // maps to the current user's hive here.
  for (auto& h : FHives)
    if (h->Root == Key.Root) return h.get();
  return nullptr;
}

const TRegKey* TRegistryStore::FindIn(const THive& Hive, std::string_view Path, int Layer) const {
  const auto& layer = Hive.Read[static_cast<size_t>(Layer)];
  return layer.Tree->Find(Under(layer.Prefix, Path));
}

bool TRegistryStore::Exists(const THive& Hive, std::string_view Path) const {
  for (size_t i = 0; i < Hive.Read.size(); ++i)
    if (FindIn(Hive, Path, static_cast<int>(i))) return true;
  return false;
}

uint32_t TRegistryStore::OpenKey(HKEY Root, std::string_view Path, uint32_t Access, bool Create, TRegKeyRef& Key,
                                 bool* Created) {
  TOperation op(*this);
  if (Created) *Created = false;
  THive* hive = nullptr;
  std::string path;
  if (!Resolve(Root, Path, Access, hive, path)) return ERROR_INVALID_PARAMETER;
  // Checked before the key is looked up, so a read-only hive refuses write rights even for keys
  // that exist.
  if ((Access & WriteRights) && !hive->Write) return ERROR_ACCESS_DENIED;
  Refresh();
  if (!Exists(*hive, path)) {
    if (!Create) return ERROR_FILE_NOT_FOUND;
    if (!hive->Write) return ERROR_ACCESS_DENIED;
    // Every segment is validated before anything is created, so an invalid name creates nothing.
    for (std::string_view segment : SplitKeyPath(path))
      if (!ValidKeyName(segment)) return ERROR_INVALID_PARAMETER;
    const std::string full = Under(hive->Write->Prefix, path);
    // A deeper key would make a file that no reader accepts.
    if (SplitKeyPath(full).size() > MaxKeyDepth) return ERROR_INVALID_PARAMETER;
    if (uint32_t rc = Update([&](TRegKey& Tree) {
          // Make creates any missing parent keys as well.
          Tree.Make(full);
          return ERROR_SUCCESS;
        }))
      return rc;
    if (Created) *Created = true;
  }
  // The reference keeps the hive's root, the resolved path and the requested access, and later
  // calls check their rights against that access.
  Key = {hive->Root, path, Access};
  return ERROR_SUCCESS;
}

bool TRegistryStore::KeyExists(const TRegKeyRef& Key) {
  TOperation op(*this);
  THive* hive = HiveOf(Key);
  if (!hive) return false;
  Refresh();
  return Exists(*hive, Key.Path);
}

uint32_t TRegistryStore::QueryValue(const TRegKeyRef& Key, std::string_view Name, TRegValue& Value) {
  TOperation op(*this);
  THive* hive = HiveOf(Key);
  if (!hive) return ERROR_INVALID_PARAMETER;
  if (!(Key.Access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  Refresh();
  bool found = false;
  for (size_t i = 0; i < hive->Read.size(); ++i) {
    const TRegKey* key = FindIn(*hive, Key.Path, static_cast<int>(i));
    if (!key) continue;
    found = true;
    if (const TRegValue* v = key->Value(Name)) {
      Value = *v;
      return ERROR_SUCCESS;
    }
  }
  // A key that exists but lacks the value gives not-found. A key found in no layer gives
  // key-deleted.
  return found ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
}

uint32_t TRegistryStore::SetValue(const TRegKeyRef& Key, std::string_view Name, const TRegValue& Value) {
  TOperation op(*this);
  THive* hive = HiveOf(Key);
  if (!hive) return ERROR_INVALID_PARAMETER;
  if (!(Key.Access & KEY_SET_VALUE) || !hive->Write) return ERROR_ACCESS_DENIED;
  Refresh();
  // A key seen only in a lower layer is created in the stored tree by Make below.
  if (!Exists(*hive, Key.Path)) return ERROR_KEY_DELETED;
  const std::string full = Under(hive->Write->Prefix, Key.Path);
  if (uint32_t rc = Update([&](TRegKey& Tree) {
        Tree.Make(full).SetValue(Name, Value);
        return ERROR_SUCCESS;
      }))
    return rc;
  // The program's own write is the latest word on this value.
  for (auto& layer : hive->Read)
    if (layer.Session)
      if (TRegKey* key = layer.Tree->Find(Under(layer.Prefix, Key.Path))) key->RemoveValue(Name);
  return ERROR_SUCCESS;
}

uint32_t TRegistryStore::DeleteValue(const TRegKeyRef& Key, std::string_view Name) {
  TOperation op(*this);
  THive* hive = HiveOf(Key);
  if (!hive) return ERROR_INVALID_PARAMETER;
  if (!(Key.Access & KEY_SET_VALUE) || !hive->Write) return ERROR_ACCESS_DENIED;
  Refresh();
  if (!Exists(*hive, Key.Path)) return ERROR_KEY_DELETED;
  // Each layer holding the value marks the session tree, the writable tree, or another tree.
  bool inStore = false, inSession = false, elsewhere = false;
  for (auto& layer : hive->Read) {
    const TRegKey* key = layer.Tree->Find(Under(layer.Prefix, Key.Path));
    if (!key || !key->Value(Name)) continue;
    (layer.Session ? inSession : layer.Tree == hive->Write->Tree ? inStore : elsewhere) = true;
  }
  // A value that only the system holds cannot be deleted.
  if (elsewhere && !inStore && !inSession) return ERROR_ACCESS_DENIED;
  if (!inStore && !inSession) return ERROR_FILE_NOT_FOUND;
  if (inStore) {
    const std::string full = Under(hive->Write->Prefix, Key.Path);
    if (uint32_t rc = Update([&](TRegKey& Tree) {
          // Another process may have deleted the key since it was looked at.
          TRegKey* key = Tree.Find(full);
          if (!key) return ERROR_KEY_DELETED;
          key->RemoveValue(Name);
          return ERROR_SUCCESS;
        }))
      return rc;
  }
  // The session's copy goes too, so the value does not reappear from the session layer.
  for (auto& layer : hive->Read)
    if (layer.Session)
      if (TRegKey* key = layer.Tree->Find(Under(layer.Prefix, Key.Path))) key->RemoveValue(Name);
  return ERROR_SUCCESS;
}

uint32_t TRegistryStore::SubKeyNames(const TRegKeyRef& Key, std::vector<std::string>& Names) {
  TOperation op(*this);
  Names.clear();
  THive* hive = HiveOf(Key);
  if (!hive) return ERROR_INVALID_PARAMETER;
  if (!(Key.Access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  Refresh();
  // The set ordered by TNameLess merges names from all layers, so a name found in several layers
  // appears once.
  std::set<std::string, TNameLess> names;
  bool found = false;
  for (size_t i = 0; i < hive->Read.size(); ++i)
    if (const TRegKey* key = FindIn(*hive, Key.Path, static_cast<int>(i))) {
      found = true;
      for (auto& name : key->SubKeyNames()) names.insert(std::move(name));
    }
  if (!found) return ERROR_KEY_DELETED;
  Names.assign(names.begin(), names.end());
  return ERROR_SUCCESS;
}

uint32_t TRegistryStore::ValueNames(const TRegKeyRef& Key, std::vector<std::string>& Names) {
  TOperation op(*this);
  Names.clear();
  THive* hive = HiveOf(Key);
  if (!hive) return ERROR_INVALID_PARAMETER;
  if (!(Key.Access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  Refresh();
  std::set<std::string, TNameLess> names;
  bool found = false;
  for (size_t i = 0; i < hive->Read.size(); ++i)
    if (const TRegKey* key = FindIn(*hive, Key.Path, static_cast<int>(i))) {
      found = true;
      for (auto& name : key->ValueNames()) names.insert(std::move(name));
    }
  if (!found) return ERROR_KEY_DELETED;
  Names.assign(names.begin(), names.end());
  return ERROR_SUCCESS;
}

uint32_t TRegistryStore::DeleteKey(const TRegKeyRef& Key, std::string_view SubKey) {
  TOperation op(*this);
  THive* hive = HiveOf(Key);
  if (!hive) return ERROR_INVALID_PARAMETER;
  if (!hive->Write) return ERROR_ACCESS_DENIED;
  if (SplitKeyPath(SubKey).empty()) return ERROR_INVALID_PARAMETER;
  Refresh();
  // The subkey's path goes through the key's view as well.
  std::string path;
  // Resolved again from the key's root with its access, so the 32-bit view applies to the subkey's
  // path.
  if (!Resolve(Key.Root, Under(Key.Path, SubKey), Key.Access, hive, path)) return ERROR_INVALID_PARAMETER;
  bool inStore = false, inSession = false, elsewhere = false;
  for (auto& layer : hive->Read) {
    if (!layer.Tree->Find(Under(layer.Prefix, path))) continue;
    (layer.Session ? inSession : layer.Tree == hive->Write->Tree ? inStore : elsewhere) = true;
  }
  // A key present in any tree besides the writable and session ones cannot be removed, even when
  // the stored tree also holds it.
  if (elsewhere) return ERROR_ACCESS_DENIED;
  if (!inStore && !inSession) return ERROR_FILE_NOT_FOUND;
  if (inStore) {
    const std::string full = Under(hive->Write->Prefix, path);
    if (uint32_t rc = Update([&](TRegKey& Tree) { return Tree.Remove(full) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND; }))
      return rc;
  }
  for (auto& layer : hive->Read)
    if (layer.Session) layer.Tree->Remove(Under(layer.Prefix, path));
  return ERROR_SUCCESS;
}

uint32_t TRegistryStore::CopyKey(const TRegKeyRef& Key, std::string_view Source, std::string_view Dest, bool Move) {
  TOperation op(*this);
  THive* hive = HiveOf(Key);
  if (!hive) return ERROR_INVALID_PARAMETER;
  if (!hive->Write) return ERROR_ACCESS_DENIED;
  if (SplitKeyPath(Source).empty() || SplitKeyPath(Dest).empty()) return ERROR_INVALID_PARAMETER;
  std::string from, to;
  if (!Resolve(Key.Root, Under(Key.Path, Source), Key.Access, hive, from) ||
      !Resolve(Key.Root, Under(Key.Path, Dest), Key.Access, hive, to))
    return ERROR_INVALID_PARAMETER;
  for (std::string_view segment : SplitKeyPath(to))
    if (!ValidKeyName(segment)) return ERROR_INVALID_PARAMETER;
  // Copying a key into its own tree would copy the copy without end.
  if (InsideOrSame(to, from)) return ERROR_ACCESS_DENIED;
  Refresh();
  // The tree as read: lower layers first, so that higher ones win.
  TRegKey merged;
  bool found = false, elsewhere = false;
  // Walks from the last layer to the first, so earlier layers overwrite later ones: a value held
  // by both the session and stored trees is copied with the session's data.
  for (size_t i = hive->Read.size(); i-- > 0;) {
    const auto& layer = hive->Read[i];
    if (const TRegKey* key = layer.Tree->Find(Under(layer.Prefix, from))) {
      found = true;
      MergeInto(merged, *key);
      if (!layer.Session && layer.Tree != hive->Write->Tree) elsewhere = true;
    }
  }
  if (!found) return ERROR_FILE_NOT_FOUND;
  // A move would have to remove the source from a tree that takes no writes, so it is refused; a
  // plain copy is allowed.
  if (Move && elsewhere) return ERROR_ACCESS_DENIED;
  const std::string fromFull = Under(hive->Write->Prefix, from), toFull = Under(hive->Write->Prefix, to);
  // The deepest copied key lies at the target's segment count plus the merged tree's depth. For
  // example, a three-segment target with two levels beneath reaches five, and that total must not
  // exceed MaxKeyDepth.
  if (SplitKeyPath(toFull).size() + TreeDepth(merged) > MaxKeyDepth) return ERROR_INVALID_PARAMETER;
  if (uint32_t rc = Update([&](TRegKey& Tree) {
        MergeInto(Tree.Make(toFull), merged);
        if (Move) Tree.Remove(fromFull);
        return ERROR_SUCCESS;
      }))
    return rc;
  if (Move)
    for (auto& layer : hive->Read)
      if (layer.Session) layer.Tree->Remove(Under(layer.Prefix, from));
  return ERROR_SUCCESS;
}

void TRegistryStore::SetSessionValue(std::string_view Path, std::string_view Name, std::optional<TRegValue> Value) {
  TOperation op(*this);
  if (Value) {
    // Session values go straight to the session tree, without the file or any access check, and
    // Make creates the path.
    FSystem.UserSession.Make(Path).SetValue(Name, std::move(*Value));
  } else if (TRegKey* key = FSystem.UserSession.Find(Path)) {
    key->RemoveValue(Name);
  }
}

// --- The process's store ----------------------------------------------------

namespace {
std::mutex StoreLock;
std::shared_ptr<TRegistryStore> Store;
}  // namespace

std::shared_ptr<TRegistryStore> RegistryStore() {
  std::lock_guard lock(StoreLock);
  // Created on first use over the default file with the system's information. Later calls share
  // the same store.
  if (!Store) Store = TRegistryStore::OverFile(DefaultRegistryFile(), SystemRegistryInfo());
  return Store;
}

void SetRegistryStore(std::shared_ptr<TRegistryStore> NewStore) {
  std::lock_guard lock(StoreLock);
  // Replaces the process's store for later RegistryStore calls. Holders of the old pointer keep
  // using the old store.
  Store = std::move(NewStore);
}
