// The land: lit vertex colours under fog, reach and the grid.
void main() {
    vec3 n = normalize(v_normal);
    o_color = vec4(surface(n), 1.0);
}
