-- What the item rules take for granted is required by the table too: an item
-- without family or group belongs to no group anyone maintains (no list shows
-- it), its stock rows take its unit, and the save requires the default
-- warehouse and the EFD type. A save that misses one is refused with the
-- suite's "Campo obrigatório não informado" message.
--
-- Items written before are reported, never filled with a guess.
DO $$
DECLARE
    v_codigos text;
BEGIN
    SELECT string_agg(codigo_material::text, ', ' ORDER BY codigo_material)
      INTO v_codigos
      FROM (SELECT codigo_material
              FROM korva_mat.material
             WHERE codigo_familia IS NULL
                OR codigo_grupo IS NULL
                OR codigo_unidade_medida IS NULL
                OR codigo_almoxarifado IS NULL
                OR id_tipo_item_efd IS NULL
             ORDER BY codigo_material
             LIMIT 20) m;
    IF v_codigos IS NOT NULL THEN
        RAISE EXCEPTION 'Itens sem família, grupo, unidade de medida, almoxarifado padrão ou tipo EFD: %',
                        v_codigos
            USING HINT = 'Informe esses campos nos itens listados e aplique o schema novamente.';
    END IF;
END
$$;

ALTER TABLE korva_mat.material
    ALTER COLUMN codigo_familia SET NOT NULL,
    ALTER COLUMN codigo_grupo SET NOT NULL,
    ALTER COLUMN codigo_unidade_medida SET NOT NULL,
    ALTER COLUMN codigo_almoxarifado SET NOT NULL,
    ALTER COLUMN id_tipo_item_efd SET NOT NULL;
