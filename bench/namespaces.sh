# Sourced by the benchmarks that build networks of their own: the namespaces they add go into
# `namespaces`, and `remove_namespaces` (run on every exit) kills what runs in them and deletes them.
namespaces=()
remove_namespaces() {
  for n in "${namespaces[@]}"; do
    ip netns pids "$n" 2>/dev/null | xargs -r kill -9 2>/dev/null || true
    ip netns del "$n" 2>/dev/null || true
  done
  namespaces=()
}
