/* Lists the objects of an IFC file. */
#include <Qostra/qostra.h>
#include <stdio.h>

static int failed;

static void on_node(TIfcNode* node) {
  printf("%s %s \"%.*s\": %u meshes\n", node->globalId, node->className, node->nameLength, node->name ? node->name : "",
         node->meshCount);
}
static void on_remove(char** globalIds, int count) { (void)globalIds, (void)count; }
static void on_mesh(const char* uuid, const char* owner, TModelMesh* mesh, bool flag) {
  (void)uuid, (void)owner, (void)mesh, (void)flag;
}
static void on_attribute(const char* key, int keyLength, const char* value, int valueLength) {
  (void)key, (void)keyLength, (void)value, (void)valueLength;
}
static void on_geo_data(TGeoData* data) { (void)data; }

/* Stage 9 says that the job failed; why, such as a missing file, comes just before it. */
static bool on_progress(int stage, int percent, const char* text) {
  (void)percent;
  if (*text) fprintf(stderr, "%s\n", text);
  if (stage == QOSTRA_STAGE_FAILED) failed = 1;
  return false;
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  parse_ifc_file(argv[1], on_node, on_node, on_remove, on_mesh, on_attribute, on_geo_data, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                 0, 0, 0, 0, /* no solid storage */
                 NULL, on_progress);
  return failed != 0;
}
