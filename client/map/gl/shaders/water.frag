// The water sheet: drawn from above whichever way its triangles turn, and still.
void main() {
    o_color = vec4(surface(vec3(0.0, 1.0, 0.0)), 1.0);
}
